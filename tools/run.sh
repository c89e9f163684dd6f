#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it: on the bases given as
# arguments, or else on the sample base examples/Demo.obx, made when it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/setup-debian.sh
bash tools/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBREL_BUILD_TESTS=OFF -DOMBREL_BUILD_BENCH=OFF
if [ "$#" -eq 0 ]; then
  sample="$root/examples/Demo.obx"
  if [ ! -f "$sample" ]; then
    build/release/bin/make_sample_base "$sample"
  fi
  set -- "$sample"
fi
exec build/release/bin/ombrel "$@"
