# Options every command shares (--model, --color, --version) are taken
# before or after the command's name, with the same effect.
$ZEQIMM --version
$ZEQIMM explain --version
before=$(mktemp) after=$(mktemp)
$ZEQIMM --model fixtures/visibility/model.json browse --json >"$before"
$ZEQIMM browse --json --model=fixtures/visibility/model.json >"$after"
cmp "$before" "$after" && echo "--model before and after the command: same output"
$ZEQIMM browse --model fixtures/bad/syntax.json >/dev/null 2>"$after"
$ZEQIMM --model fixtures/bad/syntax.json browse >/dev/null 2>"$before"
cmp "$before" "$after" && echo "--model before and after the command: same error"
rm -f "$before" "$after"
$ZEQIMM --model fixtures/bad/syntax.json run - </dev/null; echo "status $?"
