#!/usr/bin/env bash
# Configures and builds one build folder: tools/build.sh <folder> <cmake options...>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
# Paths relative to the source tree, so that the cache serves any clone of it.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
jobs="${OMBREL_JOBS:-$(nproc)}"
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
