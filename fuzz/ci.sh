#!/usr/bin/env bash
# CI's bounded fuzzing: builds only the fuzz targets with clang, then runs
# each for one minute (ZEQ_FUZZ_SECONDS to change it).
#
# usage: fuzz/ci.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build-fuzz}"
CC=clang CXX=clang++ cmake -S "$here/.." -B "$build" -DZEQ_FUZZ=ON -DZEQ_BENCH=OFF -DZEQ_WERROR=ON
cmake --build "$build" --target fuzz_targets -j"$(nproc)"
bash "$here/run.sh" "$build" "${ZEQ_FUZZ_SECONDS:-60}"
