#!/bin/sh
# sonarium-cli playlist, run as a user runs it: exact standard output, messages and exit status.
# playlist_command_test.sh CASE CLI DATA_DIR
set -u
case_name=$1 cli=$2 data=$3
err=$(mktemp)
trap 'rm -f "$err"' EXIT

check() {  # expected status, expected output, expected messages, command...
  want_status=$1 want_output=$2 want_messages=$3
  shift 3
  output=$("$@" 2>"$err")
  status=$?
  messages=$(cat "$err")
  if [ "$status" -ne "$want_status" ] || [ "$output" != "$want_output" ] ||
     { [ -n "$want_messages" ] && [ "$messages" != "$want_messages" ]; }; then
    printf 'command: %s\nstatus %s, expected %s\n--- output\n%s\n--- expected\n%s\n--- messages\n%s\n' \
      "$*" "$status" "$want_status" "$output" "$want_output" "$messages"
    exit 1
  fi
}

t=$(printf '\t')
lib=$data/library.txt
case $case_name in
  playlist_running_order)
    # The twin Dancing Queen (number 9) is taken by its location although both share a signature.
    check 0 "Playlist Contents (mix.snp)
:00 ${t}CD0012.3-7${t}ABBA${t}Dancing Queen${t}3:51
3:56 ${t}${t}Various${t}Intro${t}:50
4:51 ${t}LP0005-1${t}Édith Piaf${t}Non, je ne regrette rien${t}2:22
7:18 ${t}CD0012.3-8${t}ABBA${t}Waterloo${t}2:48
10:11 ${t}CD0012.3-9${t}ABBA${t}Dancing Queen${t}4:00
Playlist remaining = :49" "" "$cli" playlist "$lib" "$data/mix.snp" --gap 5 --duration 15
    ;;
  playlist_overtime)
    check 0 "Playlist Contents (mix.snp)
:00 ${t}CD0012.3-7${t}ABBA${t}Dancing Queen${t}3:51
3:46 ${t}${t}Various${t}Intro${t}:50
4:31 ${t}LP0005-1${t}Édith Piaf${t}Non, je ne regrette rien${t}2:22
6:48 ${t}CD0012.3-8${t}ABBA${t}Waterloo${t}2:48
9:31 ${t}CD0012.3-9${t}ABBA${t}Dancing Queen${t}4:00
Playlist OVERTIME = 3:31" "" "$cli" playlist --duration 0:10 "$lib" "$data/mix.snp" --gap -5
    ;;
  playlist_windows_file)
    # Windows-1252 title, LF line ends, an unknown signature, a location-only line, Ctrl-Z.
    check 0 "Café – Nacht
:00 ${t}LP0005-1${t}Édith Piaf${t}Non, je ne regrette rien${t}2:22
Playlist total = 2:22" "" "$cli" playlist "$lib" "$data/windows.snp"
    ;;
  playlist_missing_files)
    check 1 "" "File Read Problem: Playlist file not found" \
      "$cli" playlist "$lib" "$data/no-such-playlist.snp"
    check 1 "" "" "$cli" playlist "$data/no-such-library.txt" "$data/mix.snp"
    ;;
  playlist_bad_usage)
    check 2 "" "" "$cli" playlist
    check 2 "" "" "$cli" playlist "$lib"
    check 2 "" "" "$cli" playlist "$lib" "$data/mix.snp" extra
    check 2 "" "" "$cli" playlist "$lib" "$data/mix.snp" --gap 100
    check 2 "" "" "$cli" playlist "$lib" "$data/mix.snp" --gap 1.5
    check 2 "" "" "$cli" playlist "$lib" "$data/mix.snp" --duration soon
    check 2 "" "" "$cli" playlist "$lib" "$data/mix.snp" --duration
    check 2 "" "" "$cli" playlist "$lib" "$data/mix.snp" --shuffle
    ;;
  *)
    echo "unknown case $case_name"
    exit 1
    ;;
esac
