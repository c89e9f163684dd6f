#!/usr/bin/env bash
# Measures a cold CI run as a small CI machine would see it: a fresh clone of a commit in a
# temporary folder, no compiler cache, pinned to a few cores, then `.ci/run` in it. Prints
# how long each phase took, the machine's load beside it, and where the build time went
# (per target and the costliest files, from each build's .ninja_log).
#   tools/measure-ci.sh [commit [release|asan]]   (default: HEAD, both builds)
# The two builds can be measured apart, at the same time on other cores, and added up.
# Environment:
#   OMBREL_MEASURE_CPUS   cores to pin to, as taskset takes them (default: the last two)
#   OMBREL_MEASURE_KEEP   1 keeps the clone (its path is printed)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
commit="$(git -C "$root" rev-parse "${1:-HEAD}")"
builds="${2:-}"
ncpu="$(nproc)"
cpus="${OMBREL_MEASURE_CPUS:-$((ncpu > 1 ? ncpu - 2 : 0))-$((ncpu - 1))}"
jobs="$(taskset -c "$cpus" nproc)"

work="$(mktemp -d "${TMPDIR:-/tmp}/ombrel-measure.XXXXXX")"
if [ "${OMBREL_MEASURE_KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$work"' EXIT
fi
git clone --quiet --no-local "$root" "$work/ombrel"
git -C "$work/ombrel" checkout --quiet --detach "$commit"
log="$work/run.log"

echo "commit $commit ${builds:-release asan}, cores $cpus ($jobs jobs), ccache off, clone in $work"
echo "start $(date -u +%T) load $(cut -d' ' -f1-3 /proc/loadavg)"

# Each line of the run with the seconds since the start; ctest's "Test project" line
# separates a build from its tests.
start=$(date +%s)
status=0
(
  cd "$work/ombrel"
  export CCACHE_DISABLE=1 OMBREL_JOBS="$jobs"
  taskset -c "$cpus" bash .ci/run $builds 2>&1 | while IFS= read -r line; do
    printf '%d\t%s\n' "$(( $(date +%s) - start ))" "$line"
  done
  exit "${PIPESTATUS[0]}"
) > "$log" || status=$?
end=$(date +%s)
echo "end   $(date -u +%T) load $(cut -d' ' -f1-3 /proc/loadavg)"

# Phases from the markers: "== <build>" opens a build, "Test project" opens its tests.
awk -F'\t' -v end=$((end - start)) '
  function close_phase(t) { if (name != "") printf "  %-40s %6d s\n", name, t - since }
  $2 ~ /^== / { close_phase($1); build = substr($2, 4); name = build ": build"; since = $1; next }
  $2 ~ /^Test project / { close_phase($1); name = build ": tests"; since = $1; next }
  END { close_phase(end); printf "  %-40s %6d s\n", "total", end }
' "$log"
grep -E $'^[0-9]+\t(Total Test time|[0-9]+% tests passed)' "$log" | cut -f2- | sed 's/^/  /' || true
[ "$status" -eq 0 ] || { echo "the run failed ($status); its last lines:"; tail -n 30 "$log"; }

# .ninja_log (v5): start and end in ms, mtime, output, hash. A target's share is the sum
# of its outputs' times, which on a busy machine includes the time spent waiting for cores.
for build in release asan; do
  ninja_log="$work/ombrel/build/$build/.ninja_log"
  [ -f "$ninja_log" ] || continue
  echo "== $build: compile and link seconds per target (share of the sum)"
  awk -F'\t' '
    NR > 1 {
      t = ($2 - $1) / 1000; out = $4; target = out
      if (match(out, /CMakeFiles\/[^\/]+\.dir\//)) {
        target = substr(out, RSTART + 11, RLENGTH - 16)
      } else { sub(/.*\//, "", target) }
      sum[target] += t; all += t
    }
    END { for (k in sum) printf "%8.1f %5.1f%%  %s\n", sum[k], 100 * sum[k] / all, k; printf "%8.1f 100.0%%  (all)\n", all }
  ' "$ninja_log" | sort -rn | sed -n 1,25p
  echo "== $build: the 15 costliest files"
  awk -F'\t' 'NR > 1 { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$ninja_log" | sort -rn | sed -n 1,15p
done
if [ "${OMBREL_MEASURE_KEEP:-0}" = 1 ]; then echo "log and builds kept in $work"; fi
exit "$status"
