#!/usr/bin/env bash
# Times the program's launch on a base of a million individuals, from its start to the
# window showing the base and the individuals' count, beside SQLite alone opening the same
# file and counting them, and the launch on the sample base. The base is made once by the
# launch benchmark and kept in the build folder's bench-bases. Needs a build with
# benchmarks (-DOMBREL_BUILD_BENCH=ON) and the GUI kit (its folder in OMBREL_GUI_KIT, by
# default ../shared/tools/gui).
#
#   bash tools/launch-1m.sh [BUILD_FOLDER] [RUNS]     (default build/release, 5 runs)
#
# OMBREL_BENCH_INDIVIDUALS sets another number of individuals.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${1:-build/release}")
runs=${2:-5}
n=${OMBREL_BENCH_INDIVIDUALS:-1000000}
kit=${OMBREL_GUI_KIT:-../shared/tools/gui}
[ -x "$build/bin/ombrel" ] && [ -x "$build/bin/bench_launch" ] \
  || { echo "no ombrel and bench_launch in $build/bin: build with -DOMBREL_BUILD_BENCH=ON" >&2; exit 2; }
[ -f "$kit/run.sh" ] || { echo "no GUI kit in $kit: set OMBREL_GUI_KIT" >&2; exit 2; }

base=$build/bench-bases/launch-individuals-$n.obx
if [ ! -f "$base" ]; then
  echo "making $base (once)"
  OMBREL_BENCH_INDIVIDUALS=$n QT_QPA_PLATFORM=offscreen "$build/bin/bench_launch" >/dev/null
fi
[ -f "$base" ] || { echo "the launch benchmark did not leave $base" >&2; exit 1; }
OMBREL_BIN=$build/bin bash "$kit/run.sh" tools/launch-probe.py "$base" "$n" "$runs"
