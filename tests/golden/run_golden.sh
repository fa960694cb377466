#!/bin/sh
# Runs one golden case and compares what it prints with its expected output.
#
#   run_golden.sh ZEQIMM CASE
#
# CASE is NAME.zqs (run as `zeqimm run NAME.zqs`) or NAME.cmd (a shell
# command line that uses $ZEQIMM), taken in the current directory. Standard
# output and standard error are merged in the order written, and a last line
# "[exit status N]" is added when the status is not 0. The result must equal
# NAME.out; with ZEQIMM_GOLDEN_UPDATE set, NAME.out is rewritten instead.
set -u

ZEQIMM=$1
CASE=$2
NAME=${CASE%.*}
EXPECTED=$NAME.out
ACTUAL=$(mktemp "${TMPDIR:-/tmp}/zeqimm-golden.XXXXXX") || exit 2
trap 'rm -f "$ACTUAL"' EXIT

# The library and the stand-in read these; a case sets the ones it needs.
unset ZEQPLMVisibilityTrace PLMSearch_ExplicitExtensionVisibility PLMSearch_UseNotMaskDefault \
      SEARCH_INSTANCE V2_VISIBILITY_INHERITANCE ZEQ_MODEL_FILE ZEQ_RSC_DEFAULT_DIR \
      ZEQ_LRXNAV_TRACE NO_COLOR COLUMNS
export ZEQIMM
export LC_ALL=C

case "$CASE" in
  *.zqs) "$ZEQIMM" run "$CASE" >"$ACTUAL" 2>&1 ;;
  *.cmd) sh -c "$(cat "$CASE")" >"$ACTUAL" 2>&1 ;;
  *) echo "run_golden.sh: unknown case kind: $CASE" >&2; exit 2 ;;
esac
STATUS=$?
if [ "$STATUS" -ne 0 ]; then
  echo "[exit status $STATUS]" >>"$ACTUAL"
fi

if [ -n "${ZEQIMM_GOLDEN_UPDATE:-}" ]; then
  cp "$ACTUAL" "$EXPECTED"
  echo "updated $EXPECTED"
  exit 0
fi
if [ ! -f "$EXPECTED" ]; then
  echo "run_golden.sh: $EXPECTED does not exist (ZEQIMM_GOLDEN_UPDATE=1 ctest -R golden writes it)" >&2
  cat "$ACTUAL"
  exit 1
fi
if ! diff -u "$EXPECTED" "$ACTUAL"; then
  echo "run_golden.sh: $CASE: output differs from $EXPECTED (see the diff above)" >&2
  exit 1
fi
exit 0
