# Input quoted by an error stays one short line of text: bytes that are not
# UTF-8 or are control bytes are escaped, a long name is cut, and a
# file-system failure is a message, not an internal error.
$ZEQIMM explain "$(printf 'BWP\377Impeller')"; echo "status $?"
$ZEQIMM browse --environment "$(printf 'Env\033[2J')"; echo "status $?"
long=$(head -c 100000 /dev/zero | tr '\0' 'P')
$ZEQIMM browse --provider "$long" 2>&1 | wc -c
$ZEQIMM browse --provider "$long" 2>&1 | cut -c1-40
D=$(mktemp -d "${TMPDIR:-/tmp}/zeqimm-input.XXXXXX") || exit 2
trap 'rm -rf "$D"' EXIT
ln -s loop-b "$D/loop-a"
ln -s loop-a "$D/loop-b"
$ZEQIMM run "$D/loop-a" 2>"$D/err"; echo "status $?"
sed "s|$D|D|g" "$D/err"
printf 'help\000\033[31m\n' | $ZEQIMM run - 2>&1 >/dev/null; echo "status $?"
