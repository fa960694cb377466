# Files named to the tool that are not regular files, or too large: one
# line each, status 2, never a hang.
T=$(mktemp -d "${TMPDIR:-/tmp}/zeqimm-files.XXXXXX") && cd "$T" || exit 1
mkdir folder.json
mkfifo pipe.json
truncate -s 1073741825 huge.json
$ZEQIMM browse --model folder.json; echo "status $?"
$ZEQIMM browse --model pipe.json; echo "status $?"
$ZEQIMM browse --model huge.json; echo "status $?"
$ZEQIMM explain --model pipe.json BWPImpeller; echo "status $?"
$ZEQIMM check-catalogs --model folder.json; echo "status $?"
$ZEQIMM run folder.json; echo "status $?"
$ZEQIMM run pipe.json; echo "status $?"
$ZEQIMM run huge.json; echo "status $?"
cd / && rm -rf "$T"
