#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: an optimised build,
# and a debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
#   tools/run-tests.sh [release|asan]   (one of the two builds alone)
set -euo pipefail
builds="${1:-release asan}"
case "$builds" in
  "release asan" | release | asan) ;;
  *) echo "usage: tools/run-tests.sh [release|asan]" >&2; exit 2 ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/setup-debian.sh

jobs="${OMBREL_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if [[ " $builds " == *" release "* ]]; then
  echo "== optimised build"
  # Tests are asked for explicitly: run.sh may have left them off in the same folder.
  bash tools/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBREL_BUILD_TESTS=ON -DOMBREL_BUILD_BENCH=ON \
    -DOMBREL_LINE_TABLES=ON
  (cd build/release && ctest --output-on-failure --no-tests=error -j "$jobs")
fi

if [[ " $builds " == *" asan "* ]]; then
  echo "== debug build with sanitizers"
  bash tools/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DOMBREL_SANITIZE=ON -DOMBREL_BUILD_TESTS=ON -DOMBREL_BUILD_BENCH=OFF \
    -DOMBREL_LINE_TABLES=ON
  (cd build/asan && ctest --output-on-failure --no-tests=error -j "$jobs")
fi
