#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (any sanitizer report fails), a short run of every fuzz target over
# its seed corpus, then the whole suite in the normal build, ending with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

# Every option is given, so that what scripts/start.sh left in build/'s cache (no tests) never
# decides what is built here.
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONARIUM_WERROR=ON \
  -DSONARIUM_SANITIZE=OFF -DSONARIUM_BUILD_UI=ON -DSONARIUM_BUILD_TESTS=ON \
  -DSONARIUM_BUILD_BENCH=ON -DSONARIUM_BUILD_FUZZ=OFF
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DSONARIUM_WERROR=ON \
  -DSONARIUM_SANITIZE=ON -DSONARIUM_BUILD_UI=ON -DSONARIUM_BUILD_TESTS=ON \
  -DSONARIUM_BUILD_BENCH=OFF -DSONARIUM_BUILD_FUZZ=OFF

ctest --test-dir build-asan -j2 --output-on-failure --timeout 600
scripts/fuzz.sh "${SONARIUM_FUZZ_SECONDS:-30}"
ctest --test-dir build -j2 --output-on-failure --timeout 600
