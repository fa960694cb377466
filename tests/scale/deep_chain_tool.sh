#!/bin/sh
# The tool on a model whose listed type sits DEPTH parent steps below the
# only catalog: every command finishes, with the answer from the top.
#
#   deep_chain_tool.sh ZEQIMM PYTHON DEPTH
set -u
ZEQIMM=$1
PYTHON=$2
DEPTH=$3
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zeqimm-chain.XXXXXX") || exit 2
trap 'rm -rf "$WORK"' EXIT
"$PYTHON" "$HERE/make_deep_chain.py" "$WORK" "$DEPTH" || exit 2
BOTTOM=$(printf 'Chain%06d' $((DEPTH - 1)))
cd "$WORK" || exit 2

fail() { echo "FAIL: $*"; exit 1; }
# expect NAME PATTERN COMMAND...: the command succeeds and prints a line
# matching PATTERN.
expect() {
  name=$1 pattern=$2
  shift 2
  "$ZEQIMM" "$@" --model model.json >out.txt 2>&1 || { tail -5 out.txt; fail "$name: exit status $?"; }
  grep -q -- "$pattern" out.txt || { tail -5 out.txt; fail "$name: no line matching $pattern"; }
  echo "ok: $name"
}

expect browse "$BOTTOM  \"Bottom\"  \[query, filter\]" browse --default-core-types 0
expect "browse --json" "\"name\": \"$BOTTOM\"" browse --json --default-core-types 0
expect explain "decided by: key \"Chain000000\" = \"queriable\"" explain --default-core-types 0 "$BOTTOM"
grep -q -- "\[level $((DEPTH - 1))\] inherited check of Chain000000" out.txt ||
  fail "explain: the top of the chain is not told at its level"
expect check-catalogs "o problem in 1 catalog" check-catalogs
