#!/usr/bin/env bash
# CI's bounded fuzzing: builds only the fuzz targets with clang, then runs
# each for one minute (ZEQ_FUZZ_SECONDS to change it) from a fixed seed
# (ZEQ_FUZZ_SEED, default 1) and an empty corpus, so that CI gives the same
# verdict on the same code; searching for new inputs is make fuzz's job.
#
# usage: fuzz/ci.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build-fuzz}"
CC=clang CXX=clang++ cmake -S "$here/.." -B "$build" -DZEQ_FUZZ=ON -DZEQ_BENCH=OFF -DZEQ_WERROR=ON
cmake --build "$build" --target fuzz_targets -j"$(nproc)"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
ZEQ_FUZZ_CORPUS="$corpus" ZEQ_FUZZ_SEED="${ZEQ_FUZZ_SEED:-1}" \
  bash "$here/run.sh" "$build" "${ZEQ_FUZZ_SECONDS:-60}"
