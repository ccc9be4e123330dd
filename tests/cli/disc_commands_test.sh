#!/bin/sh
# sonarium-cli discid and xmcd, run as a user runs them: exact standard output and exit status.
# disc_commands_test.sh CASE CLI DATA_DIR
set -u
case_name=$1 cli=$2 data=$3

check() {  # expected status, expected output, command...
  want_status=$1 want_output=$2
  shift 2
  output=$("$@" 2>/dev/null)
  status=$?
  if [ "$status" -ne "$want_status" ] || [ "$output" != "$want_output" ]; then
    printf 'command: %s\nstatus %s, expected %s\n--- output\n%s\n--- expected\n%s\n' \
      "$*" "$status" "$want_status" "$output" "$want_output"
    exit 1
  fi
}

tab=$(printf '\t')
case $case_name in
  discid_libdiscid)
    check 0 "disc id: 370fce16
media id: 02AA9DC1
query: cddb query 370fce16 22 150 9700 25887 39297 53795 63735 77517 94877 107270 123552 135522 148422 161197 174790 192022 205545 218010 228700 239590 255470 266932 288750 4048" \
      "$cli" discid --toc "1 22 303602 150 9700 25887 39297 53795 63735 77517 94877 107270 123552 135522 148422 161197 174790 192022 205545 218010 228700 239590 255470 266932 288750"
    ;;
  discid_data_track)
    check 0 "disc id: 04018e02
media id: 00093E00
query: cddb query 04018e02 2 150 15000 400" \
      "$cli" discid --toc "1 3 90000 150 15000 30000" --data 3
    ;;
  discid_bad_toc)
    check 1 "" "$cli" discid --toc "1 3 90000 150 30000 15000"
    check 2 "" "$cli" discid --toc "1 3 90000 150 15000"
    check 2 "" "$cli" discid --toc "1 2 90000 150 15000" --data 3
    check 2 "" "$cli" discid
    ;;
  xmcd_document_example)
    check 0 "artist: Franske Stemninger
title: Con Spirito
year: 1981
genre: Classical
revision: 1
1${tab}Franske Stemninger${tab}Mille regretz de vous abandonner
2${tab}Franske Stemninger${tab}Tant que vivray
3${tab}Franske Stemninger${tab}L'arche de no" \
      "$cli" xmcd "$data/franske-stemninger.xmcd"
    ;;
  xmcd_various_latin1)
    title=$(printf 'Om det inte hade varit f\303\266r vinden %.0s' 1 2 3 4 5 6 7)
    title=${title% }
    check 0 "$(printf 'artist: Various\ntitle: Nordic Nights\nyear: 1998\ngenre: Pop\nrevision: 7
1\tBj\303\266rk\tJ\303\263ga
2\tKent\t%s
3\tSigur R\303\263s\tSv\303\255\303\260 Hj\303\241 \\ Tv\303\266
4\tLasse Stefanz\tEn g\303\245ng i Stockholm' "$title")" \
      "$cli" xmcd "$data/nordic-nights.xmcd"
    ;;
  xmcd_not_an_entry)
    check 1 "" "$cli" xmcd "$0"
    check 1 "" "$cli" xmcd "$data/no-such-file.xmcd"
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "$case_name: ok"
