#!/usr/bin/env bash
# Runs the benchmarks of a Release build and prints the machine they ran on,
# then the benchmark's own table (each figure beside its baseline).
#
# usage: bench/run.sh BUILD_DIR [SIZES]
#   SIZES   comma-separated N of the workloads (default 1000,10000,100000)
# Further Google Benchmark options can be given in ZEQ_BENCH_ARGS.
set -euo pipefail
build="${1:?usage: bench/run.sh BUILD_DIR [SIZES]}"
sizes="${2:-1000,10000,100000}"
program="$build/bench/zeqimm_bench"
if [ ! -x "$program" ]; then
  echo "$program is missing: configure with -DZEQ_BENCH=ON and build it first" >&2
  exit 1
fi

cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"
compiler="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" | head -n1)"
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" | head -n1)"
echo "Machine:  ${cpu:-unknown CPU}, $(nproc) cores available, $(uname -sr)"
echo "Compiler: $("${compiler:-c++}" --version | head -n1) (${build_type:-default} build)"
echo "Date:     $(date -u '+%Y-%m-%d %H:%M UTC')"
echo

# Each benchmark runs for at least 0.2 s and three times; the table takes
# the medians. Google Benchmark's own report goes to a file beside the build.
log="$build/bench-report.txt"
# shellcheck disable=SC2086
if ! "$program" --zeq_sizes="$sizes" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_color=false ${ZEQ_BENCH_ARGS:-} >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
sed -n '/^workload /,$p' "$log"
echo
echo "Google Benchmark's full report: $log"

# The page of `zeqimm serve`: its tree against browse --json (wall clock).
tool="$build/tools/zeqimm"
python="$(command -v /usr/bin/python3 || command -v python3 || true)"
if [ -x "$tool" ] && [ -n "$python" ]; then
  echo
  "$python" "$(dirname "${BASH_SOURCE[0]}")/serve_cost.py" "$tool" "${ZEQ_SERVE_BENCH_TYPES:-100000}"
else
  echo "zeqimm serve's cost not measured: no $tool or no python3"
fi
