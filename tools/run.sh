#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the sample base.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/setup-debian.sh
bash tools/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBREL_BUILD_TESTS=OFF -DOMBREL_BUILD_BENCH=OFF
exec build/release/bin/ombrel "$@"
