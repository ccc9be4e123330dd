#!/usr/bin/env bash
# The program under a real X server (Xvfb), answered through the X server (xdotool's XTest input)
# as a user answers it: the boxes a long command opens and the import's Cancel button must take
# that input while the command waits.
#
# desktop_test.sh SONARIUM SONARIUM_CLI EXAMPLE_LIBRARY VERSION SCENARIO
#   damaged-file  a library whose checksum does not match: the warning is answered, the library
#                 is shown; then Save As in the legacy format, whose question is answered
#   import-cancel a large text library: the Cancel button of the import window stops the import
#   data-entry    a new library typed from the keyboard alone: a volume with two tracks through
#                 the detail dialogs, saved through Save As, read back with the command-line tool
set -euo pipefail
program=$1 cli=$2 example=$3 version=$4 scenario=$5

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
app="" xvfb=""
cleanup() {
  [ -n "$app" ] && kill -CONT "$app" 2>/dev/null && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# To standard error: a failure inside $(...) must still be seen.
fail() {
  {
    echo "FAIL: $*"
    echo "--- program output"; cat "$work/program.log" 2>/dev/null || true
    echo "--- end of the trace"; tail -n 30 "$work/state/sonarium/trace.log" 2>/dev/null || true
  } >&2
  exit 1
}

# Slow builds (sanitizers) get the same steps with more time.
patience=${SONARIUM_DESKTOP_TEST_SECONDS:-90}

# Xvfb picks a free display and writes its number once it accepts clients; the display must then
# answer (another server starting at the same moment can take a number from under it: try again).
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n 1 "$work/display")"
  xdotool getdisplaygeometry >/dev/null 2>&1
}
for attempt in 1 2 3; do
  start_xvfb && break
  kill "$xvfb" 2>/dev/null || true
  [ "$attempt" = 3 ] && fail "Xvfb did not start: $(cat "$work/xvfb.log")"
done

# Under AddressSanitizer: libxkbcommon-x11 hands strndup a buffer that is not terminated within
# the length it gives, which the strict string checks report at the start of every X program.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"

# A user's own settings of this version, so no first-start note comes in between.
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/sonarium" "$XDG_STATE_HOME"
printf '[General]\nSetupVersion=%s\n' "$version" >"$XDG_CONFIG_HOME/sonarium/sonarium.conf"

# A display lost to another X server of a test running beside this one (the program cannot connect
# and ends at once) gets a new server and a new start; any other early end is the program's own.
start_program() {
  local attempt
  for attempt in 1 2 3; do
    "$program" "$@" >"$work/program.log" 2>&1 &
    app=$!
    sleep 0.3
    running || ! grep -q "could not connect to display" "$work/program.log" && return 0
    kill "$xvfb" 2>/dev/null || true
    start_xvfb || true
  done
}

running() { kill -0 "$app" 2>/dev/null; }

# The id of the visible window whose whole name is $1, once there is one.
wait_window() {
  local deadline=$((SECONDS + patience)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    running || fail "the program ended while waiting for the window \"$1\""
    sleep 0.1
  done
  fail "no window \"$1\" within ${patience}s"
}

wait_window_gone() {
  local deadline=$((SECONDS + patience))
  while [ $SECONDS -lt $deadline ]; do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window \"$1\" is still open after ${patience}s: it took no input"
}

# The trace line of the counts the Tracks page shows, once it says $1.
wait_counts() {
  local deadline=$((SECONDS + patience))
  while [ $SECONDS -lt $deadline ]; do
    grep -q "ShowStatus: $1\$" "$work/state/sonarium/trace.log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the window never showed \"$1\""
}

# Keys typed into a window, through the X server.
press() {
  local window=$1; shift
  xdotool windowfocus --sync "$window"
  xdotool key --delay 50 "$@"
}

track_count() { "$cli" info "$1" | sed -n 's/^tracks: *//p'; }

case "$scenario" in
  damaged-file)
    library="$work/damaged.RLF"
    cp "$example" "$library"
    chmod u+w "$library"
    # One byte of a title changed: the data still loads, the checksum no longer matches.
    offset=$(grep -a -b -o 'Dancing Queen' "$library" | head -n 1 | cut -d: -f1)
    printf 'd' | dd of="$library" bs=1 seek="$offset" conv=notrunc status=none
    tracks=$(track_count "$example")
    [ -n "$tracks" ] || fail "sonarium-cli info gave no track count"

    start_program "$library"
    box=$(wait_window "Warning")
    press "$box" Return
    wait_window_gone "Warning"
    main=$(wait_window "Sonarium - $library")
    wait_counts "Tracks: $tracks / $tracks"

    # Save As a legacy file: the menu by its keys, the file name typed into the dialog, and the
    # question about what the legacy format loses answered Yes.
    press "$main" alt+f a
    dialog=$(wait_window "Save As")
    xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 20 "$work/old.LDB"
    xdotool key Return
    question=$(wait_window "Save in Legacy Format")
    press "$question" Return
    wait_window_gone "Save in Legacy Format"
    # The note on the ASCII sorting of legacy files comes next.
    note=$(wait_window "Note")
    press "$note" Return
    wait_window_gone "Note"
    wait_window "Sonarium - $work/old.LDB" >/dev/null
    [ -s "$work/old.LDB" ] || fail "the legacy file was not written"
    [ "$(track_count "$work/old.LDB")" = "$tracks" ] || fail "the legacy file does not hold $tracks tracks"
    ;;

  import-cancel)
    "$cli" generate "$work/big.RLF" --volumes 4000 --tracks 200000 >/dev/null
    "$cli" convert "$work/big.RLF" "$work/big.txt" >/dev/null
    start_program "$work/big.txt"
    status=$(wait_window "Text File Read Status")
    # The program is held while the click is made, so the import cannot end before the click
    # arrives; the click itself goes through the X server as any other.
    kill -STOP "$app"
    xdotool search --onlyvisible --name '^Text File Read Status$' >/dev/null 2>&1 ||
      fail "the import ended before its window could be clicked"
    eval "$(xdotool getwindowgeometry --shell "$status")"
    xdotool mousemove --window "$status" $((WIDTH / 2)) $((HEIGHT - 24)) click 1
    kill -CONT "$app"
    wait_window_gone "Text File Read Status"
    wait_window "Sonarium - $work/big.txt" >/dev/null
    # Part of the file was read: the Tracks page shows fewer tracks than the file holds.
    deadline=$((SECONDS + patience))
    shown=""
    while [ $SECONDS -lt $deadline ] && [ -z "$shown" ]; do
      shown=$(sed -n 's/.*ShowStatus: Tracks: \([0-9]*\) \/ .*/\1/p' "$work/state/sonarium/trace.log" | tail -n 1)
      sleep 0.1
    done
    [ -n "$shown" ] || fail "the Tracks page was never shown after the import"
    [ "$shown" -lt 200000 ] || fail "Cancel did not stop the import: all $shown tracks were read"
    ;;

  data-entry)
    start_program "$work/new.RLF"  # no such file yet: an empty library
    main=$(wait_window "Sonarium")
    press "$main" ctrl+n
    dialog=$(wait_window "Add New Volume")
    # The title box has the focus; the artist is the box before it.
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 30 "Gold"
    xdotool key shift+Tab
    xdotool type --delay 30 "ABBA"
    xdotool key Tab Tab
    xdotool type --delay 30 "Compact Disc"
    xdotool key Tab Tab
    xdotool type --delay 30 "Pop"
    xdotool key Return
    wait_window_gone "Add New Volume"
    # A new volume without tracks opens New Track, which opens again after each track.
    for title in Waterloo SOS; do
      dialog=$(wait_window "Add New Track")
      xdotool windowfocus --sync "$dialog"
      xdotool type --delay 30 "$title"
      xdotool key Return
      sleep 0.5
    done
    dialog=$(wait_window "Add New Track")
    press "$dialog" Escape
    wait_window_gone "Add New Track"
    press "$main" ctrl+s
    dialog=$(wait_window "Save As")
    xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 20 "$work/typed.RLF"
    xdotool key Return
    wait_window "Sonarium - $work/typed.RLF" >/dev/null
    [ "$("$cli" info "$work/typed.RLF" | head -n 2 | tr '\n' ' ')" = "volumes: 1 tracks: 2 " ] ||
      fail "the saved library does not hold one volume with two tracks"
    listed=$("$cli" list "$work/typed.RLF" | cut -f 1,2 | tail -n +3 | sort | tr '\n' ' ')
    [ "$listed" = "ABBA	SOS ABBA	Waterloo " ] || fail "the saved tracks are: $listed"
    ;;

  *)
    fail "unknown scenario $scenario"
    ;;
esac

running || fail "the program ended"
echo "PASS: $scenario"
