#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DSONARIUM_BUILD_TESTS=OFF -DSONARIUM_BUILD_BENCH=OFF
exec build/src/app/sonarium "$@"
