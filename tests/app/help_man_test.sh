#!/bin/sh
# sonarium --help says what the manual page says: every option and argument it lists, with its
# description, is in the rendered page.
# help_man_test.sh SONARIUM MANPAGE
set -u
program=$1 page=$2

fail() {
  printf '%s\n' "FAIL: $*" >&2
  exit 1
}
command -v groff >/dev/null || fail "groff is missing (scripts/install-deps.sh installs it)"
rendered=$(groff -man -Tascii -P-cbou "$page" | tr -s ' \n\t' '   ' | sed 's/ \{1,\}/ /g')

help_text=$(QT_QPA_PLATFORM=offscreen "$program" --help 2>/dev/null) || fail "sonarium --help failed"
# One line per option or argument: its names, two blanks or more, its description (wrapped lines
# joined).
entries=$(printf '%s\n' "$help_text" | awk '
  /^  [^ ]/ { if (entry != "") print entry; entry = $0; next }
  /^   +[^ ]/ { sub(/^ +/, " "); entry = entry $0; next }
  { if (entry != "") print entry; entry = "" }
  END { if (entry != "") print entry }')
[ -n "$entries" ] || fail "no options in --help"
printf '%s\n' "$entries" | while IFS= read -r entry; do
  rest=${entry#  }
  names=${rest%%  *}
  description=$(printf '%s' "${rest#"$names"}" | tr -s ' ' ' ' | sed 's/^ //')
  case $rendered in *"$description"*) ;; *) fail "the manual page lacks: $description" ;; esac
  for name in $(printf '%s' "$names" | tr ',' ' '); do
    # An argument is named in capitals on the page (library: LIBRARY); <FILE> as FILE.
    name=$(printf '%s' "$name" | tr -d '<>')
    case $name in -*) ;; *) name=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]') ;; esac
    case $rendered in *"$name"*) ;; *) fail "the manual page lacks: $name" ;; esac
  done
done || exit 1
echo PASS
