# docs/tool.md, generate: the order browse lists generated types in (the
# first three blocks of ten).
D=$(mktemp -d "${TMPDIR:-/tmp}/zeqimm-generate.XXXXXX") || exit 2
trap 'rm -rf "$D"' EXIT
$ZEQIMM generate --types 200 "$D/repo" >/dev/null || exit 2
$ZEQIMM browse --model "$D/repo/model.json" | sed -n 's/^├── \(Gen_Product[0-9]*\) .*/\1/p' | head -30 | paste -d ' ' - - - - - - - - - -
