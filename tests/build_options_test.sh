#!/usr/bin/env bash
# Each command that configures a build folder passes every option of the build, so that what one
# command chose never stays behind in CMake's cache for the next: scripts/start.sh must not leave
# the shared build/ folder without tests for scripts/test.sh.
# build_options_test.sh SOURCE_DIR
set -euo pipefail
root="$1"
options="$(sed -n 's/^option(\(SONARIUM_[A-Z_]*\) .*/\1/p' "$root/CMakeLists.txt") CMAKE_BUILD_TYPE"
status=0
for script in start.sh test.sh; do
  # Its calls of scripts/build.sh, continuation lines joined.
  calls=$(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$root/scripts/$script" |
          grep -E '^[[:space:]]*scripts/build\.sh ' || true)
  if [ -z "$calls" ]; then
    echo "$script configures no build folder"
    status=1
    continue
  fi
  while IFS= read -r call; do
    for option in $options; do
      case " $call " in
        *" -D$option="*) ;;
        *) echo "$script leaves $option to the cache: $call"; status=1 ;;
      esac
    done
  done <<< "$calls"
done
exit $status
