#!/bin/sh
# sonarium-cli print, run as a user runs it: one PDF per page and layout, read back with pdftotext
# (texts, their order, the page count).
# print_command_test.sh CASE CLI PLAYLIST_DATA
set -u
case_name=$1 cli=$2 data=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export XDG_RUNTIME_DIR="$dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
lib=$dir/library.RLF
"$cli" generate "$lib" --volumes 30 --tracks 150 --seed 7 >/dev/null || { echo "generate failed"; exit 1; }

fail() { printf '%s\n' "$*"; exit 1; }
command -v pdftotext >/dev/null || fail "pdftotext is missing (scripts/install-deps.sh installs poppler-utils)"

# Prints into $dir/out.pdf, checks the status and leaves the text in $dir/out.txt.
print() {
  want_status=$1
  shift
  rm -f "$dir/out.pdf" "$dir/out.txt"
  "$cli" print "$@" >"$dir/stdout" 2>"$dir/err"
  status=$?
  [ "$status" -eq "$want_status" ] || fail "print $*: status $status, expected $want_status: $(cat "$dir/err")"
  if [ "$want_status" -eq 0 ]; then
    pdftotext -layout "$dir/out.pdf" "$dir/out.txt" || fail "pdftotext could not read the PDF"
  fi
}
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
# Lines of the listing's text without page titles, footers and blank lines: each line's text up
# to the gap before its right-hand columns.
records() {
  tr '\f' '\n' <"$dir/out.txt" | grep -v "$1" | grep -v '^ *[0-9]* *$' |
    sed -e 's/^ *//' -e 's/   .*$//'
}

case $case_name in
  print_tracks_automatic)
    print 0 "$lib" "$dir/out.pdf"
    [ "$(head -n 1 "$dir/out.txt" | sed 's/^ *//')" = "Tracks Sorted by Artist" ] || fail "title: $(head -n 1 "$dir/out.txt")"
    n=$(pages "$dir/out.pdf")
    [ "$n" -ge 3 ] || fail "150 tracks on $n pages"
    [ "$(grep -c 'Tracks Sorted by Artist' "$dir/out.txt")" -eq "$n" ] || fail "a title on every page"
    # Every page ends with its number.
    for p in $(seq 1 "$n"); do
      pdftotext -layout -f "$p" -l "$p" "$dir/out.pdf" - | grep -v '^\s*$' | tail -n 1 | grep -q "^ *$p *$" ||
        fail "page $p has no number at its foot"
    done
    # The records in the order of the Tracks page, as "Artist – Title".
    "$cli" list "$lib" | awk -F'\t' 'NR > 2 { print $1 " – " $2 }' >"$dir/expected"
    records "Tracks Sorted by" >"$dir/got"
    diff "$dir/expected" "$dir/got" >"$dir/diff" || fail "records differ from the list: $(head -n 20 "$dir/diff")"
    ;;
  print_volumes_columns)
    print 0 "$lib" "$dir/out.pdf" --page volumes --layout columns --sort "Vol Yr"
    [ "$(head -n 1 "$dir/out.txt" | sed 's/^ *//')" = "Volumes Sorted by Year" ] || fail "title: $(head -n 1 "$dir/out.txt")"
    sed -n 2p "$dir/out.txt" | grep -q "Volume Artist *Volume Title *Volume Category *Vol Yr *Index" ||
      fail "headings: $(sed -n 2p "$dir/out.txt")"
    "$cli" list "$lib" --page volumes --sort "Vol Yr" | awk -F'\t' 'NR > 2 { print $1 }' >"$dir/expected"
    records "Volumes Sorted by\|Volume Artist" >"$dir/got"
    diff "$dir/expected" "$dir/got" >"$dir/diff" || fail "artists differ from the list: $(head -n 20 "$dir/diff")"
    ;;
  print_contents)
    print 0 "$lib" "$dir/out.pdf" --page contents --sort "Vol Yr" --sort "Vol Yr"
    first=$("$cli" list "$lib" --page volumes --sort "Vol Yr" --sort "Vol Yr" | sed -n 3p)
    artist=$(printf '%s' "$first" | cut -f1) title=$(printf '%s' "$first" | cut -f2)
    # pdftotext turns the title's two blanks after the colon into one.
    head -n 1 "$dir/out.txt" | tr -s ' ' | grep -qF "$artist: $title" || fail "title: $(head -n 1 "$dir/out.txt"), expected $artist:  $title"
    [ "$(pages "$dir/out.pdf")" -eq 1 ] || fail "one volume's contents on one page"
    sed -n 2p "$dir/out.txt" | grep -q '^ *1\. ' || fail "first track: $(sed -n 2p "$dir/out.txt")"
    ;;
  print_playlist)
    print 0 "$data/library.txt" "$dir/out.pdf" --page playlist --playlist "$data/mix.snp"
    [ "$(head -n 1 "$dir/out.txt" | sed 's/^ *//')" = "Playlist Contents (mix.snp)" ] || fail "title: $(head -n 1 "$dir/out.txt")"
    "$cli" playlist "$data/library.txt" "$data/mix.snp" | awk -F'\t' 'NR > 1 && NF > 3 { print $4 " – " $3 }' >"$dir/expected"
    grep ' – ' "$dir/out.txt" | sed -e 's/^ *[0-9:]* *//' -e 's/^[A-Z][A-Z][0-9.-]*  *//' -e 's/   .*$//' >"$dir/got"
    diff "$dir/expected" "$dir/got" >"$dir/diff" || fail "entries differ: $(cat "$dir/diff")"
    grep -q "Total number of tracks listed: 5 (13:51)" "$dir/out.txt" || fail "no summary"
    grep -q "Volumes Referenced in Playlist" "$dir/out.txt" || fail "no volume list"
    grep -q "^CD0012.3 *LP0005 *$" "$dir/out.txt" || fail "volumes: $(grep -A 1 Referenced "$dir/out.txt")"
    ;;
  print_page_range)
    print 0 "$lib" "$dir/out.pdf"
    cp "$dir/out.pdf" "$dir/all.pdf"
    print 0 "$lib" "$dir/out.pdf" --pages 2-3
    [ "$(pages "$dir/out.pdf")" -eq 2 ] || fail "pages 2-3 make $(pages "$dir/out.pdf") pages"
    pdftotext -layout -f 2 -l 3 "$dir/all.pdf" "$dir/expected"
    diff "$dir/expected" "$dir/out.txt" >"$dir/diff" || fail "pages 2 and 3 differ: $(head -n 20 "$dir/diff")"
    # The columns layout too.
    print 0 "$lib" "$dir/out.pdf" --layout columns
    cp "$dir/out.pdf" "$dir/all.pdf"
    print 0 "$lib" "$dir/out.pdf" --layout columns --pages 3
    [ "$(pages "$dir/out.pdf")" -eq 1 ] || fail "page 3 alone makes $(pages "$dir/out.pdf") pages"
    pdftotext -layout -f 3 -l 3 "$dir/all.pdf" "$dir/expected"
    diff "$dir/expected" "$dir/out.txt" >"$dir/diff" || fail "page 3 differs: $(head -n 20 "$dir/diff")"
    # A range past the last page is refused and writes nothing; one that ends past it is cut.
    last=$(pages "$dir/all.pdf")
    print 1 "$lib" "$dir/out.pdf" --layout columns --pages "$((last + 1))-$((last + 5))"
    grep -q "starts at page $((last + 1)), but the listing has only $last pages" "$dir/err" ||
      fail "no message: $(cat "$dir/err")"
    [ ! -e "$dir/out.pdf" ] || fail "a range past the last page wrote a file"
    print 0 "$lib" "$dir/out.pdf" --layout columns --pages "$last-$((last + 5))"
    [ "$(pages "$dir/out.pdf")" -eq 1 ] || fail "the last page alone makes $(pages "$dir/out.pdf") pages"
    ;;
  print_bad_usage)
    print 2 "$lib"
    print 2 "$lib" "$dir/out.pdf" --page shelf
    print 2 "$lib" "$dir/out.pdf" --layout fancy
    print 2 "$lib" "$dir/out.pdf" --page playlist
    print 2 "$lib" "$dir/out.pdf" --pages x
    print 2 "$lib" "$dir/out.pdf" --sort "No Such Column"
    print 1 "$lib" "$dir/out.pdf" --filter Title=zzzzzz
    grep -q "Nothing to print" "$dir/err" || fail "no message: $(cat "$dir/err")"
    [ ! -e "$dir/out.pdf" ] || fail "an empty listing wrote a file"
    print 1 "$dir/missing.RLF" "$dir/out.pdf"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
