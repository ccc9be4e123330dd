#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Every option is given: build/ is shared with scripts/test.sh, and an option left out would keep
# whatever the last command put in CMake's cache. The compiler flags are test.sh's, so switching
# between the two rebuilds nothing but what one of them adds.
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONARIUM_WERROR=ON \
  -DSONARIUM_SANITIZE=OFF -DSONARIUM_BUILD_UI=ON -DSONARIUM_BUILD_TESTS=OFF \
  -DSONARIUM_BUILD_BENCH=OFF -DSONARIUM_BUILD_FUZZ=OFF
exec build/src/app/sonarium "$@"
