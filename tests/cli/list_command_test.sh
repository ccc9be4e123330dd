#!/bin/sh
# sonarium-cli list, run as a user runs it on a generated library: the caption, the headings, and
# rows that pass the typed filters in the order of the clicked columns.
# list_command_test.sh CASE CLI
set -u
case_name=$1 cli=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
lib=$dir/library.RLF
"$cli" generate "$lib" --volumes 40 --tracks 400 --seed 5 >/dev/null || { echo "generate failed"; exit 1; }

fail() { printf '%s\n' "$*"; exit 1; }

# Runs the listing into $dir/out and checks the status.
list() {
  want_status=$1
  shift
  "$cli" list "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  [ "$status" -eq "$want_status" ] || fail "list $*: status $status, expected $want_status: $(cat "$dir/err")"
}

# The rows (from line 3) whose column $1 is not ordered as $2 (asc or desc) numerically.
unordered() {
  awk -F'\t' -v c="$1" -v dir="$2" 'NR > 3 && ((dir == "asc" && $c + 0 < last + 0) ||
    (dir == "desc" && $c + 0 > last + 0)) { print NR ": " $0 } NR > 2 { last = $c }' "$dir/out"
}

case $case_name in
  list_year_range)
    list 0 "$lib"
    total=$(awk -F'\t' 'NR > 2 && $4 >= 1980 && $4 <= 1990' "$dir/out" | wc -l)
    [ "$(wc -l <"$dir/out")" -eq 402 ] || fail "the whole library has 400 rows"
    list 0 "$lib" --filter Year=1980-1990 --sort Year
    [ "$(sed -n 1p "$dir/out")" = "Tracks Sorted by Year" ] || fail "caption: $(sed -n 1p "$dir/out")"
    sed -n 2p "$dir/out" | grep -q "^Artist	Track Title	Time	Year	Location	Category	" ||
      fail "headings: $(sed -n 2p "$dir/out")"
    [ "$(awk 'NR > 2' "$dir/out" | wc -l)" -eq "$total" ] || fail "expected $total rows"
    [ "$total" -gt 0 ] || fail "the range lists nothing"
    bad=$(awk -F'\t' 'NR > 2 && ($4 < 1980 || $4 > 1990)' "$dir/out")
    [ -z "$bad" ] || fail "outside the range: $bad"
    [ -z "$(unordered 4 asc)" ] || fail "not by year: $(unordered 4 asc)"
    ;;
  list_volumes_clicked_twice)
    list 0 "$lib" --page volumes --sort "Vol Yr"
    [ "$(sed -n 1p "$dir/out")" = "Volumes Sorted by Year" ] || fail "caption: $(sed -n 1p "$dir/out")"
    [ "$(wc -l <"$dir/out")" -eq 42 ] || fail "expected 40 volumes"
    [ -z "$(unordered 4 asc)" ] || fail "not by year: $(unordered 4 asc)"
    list 0 "$lib" --page volumes --sort "vol yr" --sort "Vol Yr"
    [ -z "$(unordered 4 desc)" ] || fail "not by year descending: $(unordered 4 desc)"
    ;;
  list_typed_category)
    # Typed text selects the categories that begin with it.
    list 0 "$lib" --filter Category=ro --filter MaxTime=5:00 --filter SlackTime=2:00
    bad=$(awk -F'\t' 'NR > 2 && (tolower(substr($6, 1, 2)) != "ro")' "$dir/out")
    [ -z "$bad" ] || fail "other categories: $bad"
    bad=$(awk -F'\t' 'NR > 2 { split($3, t, ":"); s = t[1] * 60 + t[2]; if (s < 180 || s > 300) print }' "$dir/out")
    [ -z "$bad" ] || fail "times outside 3:00-5:00: $bad"
    [ "$(awk 'NR > 2' "$dir/out" | wc -l)" -gt 0 ] || fail "nothing listed"
    ;;
  list_bad_usage)
    list 2
    list 2 "$lib" --page playlist
    list 2 "$lib" --filter TNotes
    list 2 "$lib" --page volumes --filter TNotes=x
    list 2 "$lib" --sort "No Such Column"
    list 2 "$lib" "$lib"
    list 1 "$dir/missing.RLF"
    grep -q "^File Read Problem: " "$dir/err" || fail "no message: $(cat "$dir/err")"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
