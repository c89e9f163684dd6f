#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it: on the bases given as
# arguments, or else on the sample base build/sample/Exemple.obx, made on first run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/setup-debian.sh
bash tools/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBREL_BUILD_TESTS=OFF -DOMBREL_BUILD_BENCH=OFF
if [ "$#" -eq 0 ]; then
  sample="$root/build/sample/Exemple.obx"
  if [ ! -f "$sample" ]; then
    mkdir -p "$(dirname "$sample")"
    build/release/bin/make_sample_base "$sample"
  fi
  set -- "$sample"
fi
exec build/release/bin/ombrel "$@"
