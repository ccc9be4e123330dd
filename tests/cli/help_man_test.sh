#!/bin/sh
# sonarium-cli --help and each command's --help say what the manual page says: every line they
# print is in the rendered page, and the page's commands are the ones the tool knows.
# help_man_test.sh CLI MANPAGE
set -u
cli=$1 page=$2

fail() {
  printf '%s\n' "FAIL: $*" >&2
  exit 1
}
command -v groff >/dev/null || fail "groff is missing (scripts/install-deps.sh installs it)"

# The page as plain text on one line, blanks squeezed: line breaks fall where the width says.
rendered=$(groff -man -Tascii -P-cbou "$page" | tr -s ' \n\t' '   ' | sed 's/ \{1,\}/ /g')
[ -n "$rendered" ] || fail "groff rendered nothing"

# Each line of standard input (blanks squeezed, the usage prefix dropped) must be in the page.
in_page() {
  while IFS= read -r line; do
    norm=$(printf '%s' "$line" | sed "s/^Usage: sonarium-cli $1 /$1 /; s/^Usage: //" | tr -s ' \t' '  ' |
      sed 's/^ //; s/ $//')
    case $norm in "" | "Commands:" | "Options:") continue ;; esac
    case $rendered in
      *"$norm"*) ;;
      *) fail "the manual page lacks: $norm" ;;
    esac
  done
}

help_text=$("$cli" --help) || fail "sonarium-cli --help failed"
printf '%s\n' "$help_text" | in_page "" || exit 1

# The commands --help lists: the indented names between "Commands:" and the next empty line.
commands=$(printf '%s\n' "$help_text" | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p' | sort)
[ -n "$commands" ] || fail "no commands in --help"
for command in $commands; do
  out=$("$cli" "$command" --help) || fail "sonarium-cli $command --help failed"
  # "help --help" is the whole help again; any other command tells its own usage.
  [ "$command" = help ] || printf '%s\n' "$out" | grep -q "^Usage: sonarium-cli $command " ||
    fail "$command --help: $out"
  printf '%s\n' "$out" | in_page "$command" || exit 1
done

# The page's commands: the first word of the line after each .TP of the COMMANDS section.
documented=$(sed -n '/^\.SH COMMANDS/,/^\.SH [^C]/p' "$page" | sed -n '/^\.TP/{n;p}' |
  sed 's/^\.B //; s/^\\fB//; s/\\fR.*//; s/ .*//' | sort)
[ "$commands" = "$documented" ] ||
  fail "commands differ: tool: $(echo $commands) / page: $(echo $documented)"
echo "PASS"
