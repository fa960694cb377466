#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build (make fuzz) for SECONDS each
# (default 600), starting from the committed seeds and the regressions.
# New inputs go to a corpus outside the repository; a crash leaves its input
# in fuzz/artifacts/<target>/, to be moved to fuzz/regressions/<target>/ once
# it is understood and fixed.
#
# ZEQ_FUZZ_SEED fixes libFuzzer's random seed, so that a run can be repeated.
# Inputs reach 16 KiB, far past what the model loader's nesting limit (512
# levels) takes; seeds at and past that limit are committed.
#
# usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]}"
seconds="${2:-600}"
shift $(( $# >= 2 ? 2 : 1 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(catalog model script)

corpus_root="${ZEQ_FUZZ_CORPUS:-${TMPDIR:-/tmp}/zeqimm-fuzz-corpus}"
seed_flags=()
[ -z "${ZEQ_FUZZ_SEED:-}" ] || seed_flags=(-seed="$ZEQ_FUZZ_SEED")
status=0
for name in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$name"
  if [ ! -x "$exe" ]; then
    echo "fuzz/run.sh: $exe is not built" >&2
    exit 2
  fi
  corpus="$corpus_root/$name"
  artifacts="$here/artifacts/$name"
  mkdir -p "$corpus" "$artifacts" "$here/regressions/$name"
  log="$corpus_root/$name.log"
  echo "=== fuzz_$name for ${seconds}s (corpus $corpus${ZEQ_FUZZ_SEED:+, seed $ZEQ_FUZZ_SEED})"
  if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "${seed_flags[@]}" \
       "$corpus" "$here/seeds/$name" "$here/regressions/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    echo "fuzz_$name: ${runs:-?} executions, no failure"
  else
    status=1
    echo "fuzz_$name: FAILED; the end of its log ($log):"
    tail -n 40 "$log"
  fi
done
exit $status
