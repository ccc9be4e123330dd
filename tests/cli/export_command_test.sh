#!/bin/sh
# sonarium-cli export, run as a user runs it on a small text library: exact file contents in each
# layout and encoding, the pages, and failures with their status.
# export_command_test.sh CASE CLI DATA_DIR
set -u
case_name=$1 cli=$2 data=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
lib=$data/library.txt

fail() { printf '%s\n' "$*"; exit 1; }

# Runs the export with standard output into $dir/out and checks the status.
run() {
  want_status=$1
  shift
  "$cli" export "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  [ "$status" -eq "$want_status" ] || fail "export $*: status $status, expected $want_status: $(cat "$dir/err")"
}

# The file's bytes against the expected lines, each of which ends with CR LF.
same() {  # file, expected lines...
  file=$1
  shift
  printf '%s\r\n' "$@" >"$dir/want"
  cmp -s "$file" "$dir/want" || fail "$(printf -- '--- got\n'; od -c "$file" | head -20; printf -- '--- expected\n'; od -c "$dir/want" | head -20)"
}

case $case_name in
  export_layouts)
    run 0 "$lib" "$dir/tracks.csv" --page contents --volume cd0012.3
    [ ! -s "$dir/out" ] || fail "a file export writes nothing to standard output"
    same "$dir/tracks.csv" \
      "ARTIST,TRACK_TITLE,CATEGORY,COMPOSER,YEAR,TIME,INTRO,BPM,NO.,INDEX,LOCATION,MEDIA_FORMAT,VOLUME_ARTIST,VOLUME_TITLE,FOLDER,FILE_NAME" \
      "ABBA,Dancing Queen,Pop,,,3:51,,,7,CD0012.3,CD0012.3-7,CD,ABBA,Gold,," \
      "ABBA,Waterloo,Pop,,,2:48,,,8,CD0012.3,CD0012.3-8,CD,ABBA,Gold,," \
      "ABBA,Dancing Queen,Pop,,,4:00,,,9,CD0012.3,CD0012.3-9,CD,ABBA,Gold,,"
    # The playlist in the Deckmate form on standard output; a comma quoted.
    run 0 "$lib" - --page playlist --playlist "$data/mix.snp" --layout dkm
    same "$dir/out" "ABBA,Dancing Queen,Pop,,CD0012.3-7" "Various,Intro,Pop,," \
      "Édith Piaf,\"Non, je ne regrette rien\",Pop,,LP0005-1" "ABBA,Waterloo,Pop,,CD0012.3-8" \
      "ABBA,Dancing Queen,Pop,,CD0012.3-9"
    # Volumes filtered as typed, tab-separated.
    t=$(printf '\t')
    run 0 "$lib" - --page volumes --filter Artist=abba --layout tsv
    same "$dir/out" "VOLUME_ARTIST${t}VOLUME_TITLE${t}VOLUME_CATEGORY${t}VOL_YR${t}VOL_TIME${t}INDEX${t}MEDIA_FORMAT" \
      "ABBA${t}Gold${t}Pop${t}${t}10:41${t}CD0012.3${t}CD"
    ;;
  export_encodings)
    run 0 "$lib" "$dir/mark.csv" --bom --layout setcrafter
    [ "$(head -c 3 "$dir/mark.csv" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "no byte-order mark"
    run 0 "$lib" "$dir/plain.csv" --layout setcrafter
    [ "$(tail -c +4 "$dir/mark.csv" | cmp - "$dir/plain.csv" && echo same)" = same ] || fail "the mark changed the text"
    run 0 "$lib" "$dir/legacy.csv" --layout setcrafter --code-page windows-1252
    LC_ALL=C grep -q "^$(printf '\311')dith Piaf," "$dir/legacy.csv" || fail "not Windows-1252: $(od -c "$dir/legacy.csv" | head)"
    if LC_ALL=C grep -q "$(printf '\303\211')" "$dir/legacy.csv"; then fail "UTF-8 left in the legacy file"; fi
    ;;
  export_failures)
    run 1 "$lib" "$dir/missing/x.csv"
    [ "$(cat "$dir/err")" = "File Write Problem: Error writing to $dir/missing/x.csv" ] || fail "message: $(cat "$dir/err")"
    run 2 "$lib" - --page contents
    run 2 "$lib" - --page playlist --filter Artist=abba --playlist "$data/mix.snp"
    run 2 "$lib" - --layout xls
    run 2 "$lib" - --code-page utf-16
    run 2 "$lib"
    run 1 "$dir/none.RLF" -
    ;;
  *) fail "unknown case $case_name" ;;
esac
