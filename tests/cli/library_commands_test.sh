#!/bin/sh
# sonarium-cli info, convert and generate, run as a user runs them: standard output, standard
# error and exit status.
# library_commands_test.sh CASE CLI DATA_DIR
set -u
case_name=$1 cli=$2 data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  printf '%s\n' "$@"
  exit 1
}

# expected status, expected standard output, command...; standard error goes to $work/err.
check() {
  want_status=$1 want_output=$2
  shift 2
  output=$("$@" 2>"$work/err")
  status=$?
  if [ "$status" -ne "$want_status" ] || [ "$output" != "$want_output" ]; then
    fail "command: $*" "status $status, expected $want_status" "--- output" "$output" \
      "--- expected" "$want_output" "--- standard error" "$(cat "$work/err")"
  fi
}

err_has() {
  grep -qF -- "$1" "$work/err" || fail "standard error lacks: $1" "--- standard error" "$(cat "$work/err")"
}

case $case_name in
  info_text_file)
    check 0 "volumes: 1
tracks: 2
Media Formats: 1
Categories: 2
Volume Filter Categories: 1
Performance Types: 0
Labels: 0
Artists: 3
Volume Filter Artists: 1
Composers: 1
Subtitles: 0
Track Titles: 2
Track Notes: 0
Volume Titles: 1
Volume Notes: 0
Folder Names: 0
File Names: 0
Path Codes: 0" "$cli" info "$data/library/text/literal-names.txt"
    ;;
  info_failures)
    check 1 "" "$cli" info "$work/missing.rlf"
    err_has "File Read Problem: File not found: $work/missing.rlf"
    # A folder, whatever its name, is named as one.
    mkdir "$work/music.rlf" "$work/music"
    check 1 "" "$cli" info "$work/music.rlf"
    err_has "File Read Problem: This is a folder, not a library file: $work/music.rlf"
    check 1 "" "$cli" info "$work/music"
    err_has "File Read Problem: This is a folder, not a library file: $work/music"
    printf 'not a library' >"$work/bad.rlf"
    check 1 "" "$cli" info "$work/bad.rlf"
    err_has "File Read Problem: The library file is damaged: it does not begin as a library file does."
    check 1 "" "$cli" info "$data/library/text/no-media.txt"
    err_has "File Read Problem: No media formats defined: "
    check 2 "" "$cli" info
    check 2 "" "$cli" info a.rlf b.rlf
    ;;
  generate_and_convert)
    check 0 "" "$cli" generate "$work/a.rlf" --volumes 40 --tracks 500 --seed 9
    "$cli" info "$work/a.rlf" | head -2 >"$work/counts" || fail "info failed"
    [ "$(cat "$work/counts")" = "volumes: 40
tracks: 500" ] || fail "counts: $(cat "$work/counts")"
    check 0 "" "$cli" generate "$work/same.rlf" --seed 9 --tracks 500 --volumes 40
    cmp -s "$work/a.rlf" "$work/same.rlf" || fail "the same seed gave another library"
    check 0 "" "$cli" generate "$work/other.rlf" --volumes 40 --tracks 500 --seed 10
    cmp -s "$work/a.rlf" "$work/other.rlf" && fail "another seed gave the same library"
    # Native, text and back: once the loaded library has settled, a conversion changes nothing.
    check 0 "" "$cli" convert "$work/a.rlf" "$work/b.rlf"
    check 0 "" "$cli" convert "$work/b.rlf" "$work/c.txt"
    check 0 "" "$cli" convert "$work/c.txt" "$work/d.rlf"
    cmp -s "$work/b.rlf" "$work/d.rlf" || fail "native -> text -> native changed the library"
    [ ! -e "$work/d.~lf" ] || fail "a backup of a new file"
    check 0 "" "$cli" convert "$work/b.rlf" "$work/d.rlf"
    cmp -s "$work/b.rlf" "$work/d.~lf" || fail "the backup is not the old file"
    # The legacy format says what it loses; the command-line tool answers Yes.
    check 0 "" "$cli" convert "$work/b.rlf" "$work/e.ldb"
    err_has "Save in Legacy Format: Saving in the legacy format loses or changes data:"
    "$cli" info "$work/e.ldb" | head -2 >"$work/counts"
    [ "$(cat "$work/counts")" = "volumes: 40
tracks: 500" ] || fail "legacy counts: $(cat "$work/counts")"
    ;;
  convert_failures)
    check 0 "" "$cli" generate "$work/a.rlf" --volumes 2 --tracks 5
    mkdir "$work/folder.rlf"
    check 1 "" "$cli" convert "$work/a.rlf" "$work/folder.rlf"
    # The system's reason and the file first, then the advice.
    err_has "File Write Problem: Is a directory: $work/folder.rlf"
    err_has "Unable to save data to file."
    check 1 "" "$cli" convert "$work/missing.rlf" "$work/b.rlf"
    [ ! -e "$work/b.rlf" ] || fail "a failed load wrote its output"
    check 2 "" "$cli" convert "$work/a.rlf"
    ;;
  generate_usage)
    check 2 "" "$cli" generate "$work/a.rlf" --volumes 10
    check 2 "" "$cli" generate "$work/a.rlf" --volumes 0 --tracks 5
    check 2 "" "$cli" generate "$work/a.rlf" --volumes 40001 --tracks 5
    check 2 "" "$cli" generate "$work/a.rlf" --volumes 10 --tracks 1000001
    check 2 "" "$cli" generate "$work/a.rlf" --volumes 1x --tracks 5
    check 2 "" "$cli" generate "$work/a.rlf" --volumes 10 --tracks 5 --colour blue
    check 2 "" "$cli" generate --volumes 10 --tracks 5
    check 2 "" "$cli" generate "$work/a.rlf" "$work/b.rlf" --volumes 10 --tracks 5
    [ ! -e "$work/a.rlf" ] || fail "bad usage wrote a file"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
