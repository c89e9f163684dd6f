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

# Each line of the run with the seconds since the start and the CPU seconds its finished
# children have used so far (a fairer figure than the time on a busy machine); ctest's
# "Test project" line separates a build from its tests.
start=$(date +%s)
status=0
tick="$(getconf CLK_TCK)"
(
  cd "$work/ombrel"
  export CCACHE_DISABLE=1 OMBREL_JOBS="$jobs"
  taskset -c "$cpus" bash .ci/run $builds > >(
    while IFS= read -r line; do
      cpu=0
      if [ -r "$work/pid" ] && read -r -a stat < "/proc/$(cat "$work/pid")/stat" 2>/dev/null; then
        cpu=$(( (stat[13] + stat[14] + stat[15] + stat[16]) / tick ))
      fi
      printf '%d\t%s\t%s\n' "$(( $(date +%s) - start ))" "$cpu" "$line"
    done > "$log") 2>&1 &
  echo $! > "$work/pid"
  rc=0
  wait $! || rc=$?
  # The CPU time of the whole run, its last phase included.
  times | tail -n 1 > "$work/times"
  exit "$rc"
) || status=$?
total_cpu=$(awk '{ for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } } END { printf "%d", t }' "$work/times")
end=$(date +%s)
echo "end   $(date -u +%T) load $(cut -d' ' -f1-3 /proc/loadavg)"

sleep 1
# Phases from the markers: "== <build>" opens a build, "Test project" opens its tests.
awk -F'\t' -v end=$((end - start)) -v total_cpu="$total_cpu" '
  function close_phase(t, c) {
    if (name != "") printf "  %-40s %6d s  %6d CPU s\n", name, t - since, c - cpu_since
  }
  { last_cpu = $2 }
  $3 ~ /^== / { close_phase($1, $2); build = substr($3, 4); name = build ": build"; since = $1; cpu_since = $2; next }
  $3 ~ /^Test project / { close_phase($1, $2); name = build ": tests"; since = $1; cpu_since = $2; next }
  END { close_phase(end, total_cpu); printf "  %-40s %6d s  %6d CPU s\n", "total", end, total_cpu }
' "$log"
grep -E $'^[0-9]+\t[0-9]+\t(Total Test time|[0-9]+% tests passed)' "$log" | cut -f3- | sed 's/^/  /' || true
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
  ' "$ninja_log" | sort -rn | head -n 25
  echo "== $build: the 15 costliest files"
  awk -F'\t' 'NR > 1 { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$ninja_log" | sort -rn | head -n 15
done
if [ "${OMBREL_MEASURE_KEEP:-0}" = 1 ]; then echo "log and builds kept in $work"; fi
exit "$status"
