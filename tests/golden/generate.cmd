# A small synthetic repository: written, read back by explain (a type two
# parent steps below its group's head), refused over a directory that is not
# empty and over an empty name (which would be the current directory),
# written over one with --force (each replaced file told, the others kept),
# a name with control bytes echoed escaped, and bad sizes refused.
D=$(mktemp -d "${TMPDIR:-/tmp}/zeqimm-generate.XXXXXX") || exit 2
trap 'rm -rf "$D"' EXIT
cd "$D" || exit 2
$ZEQIMM generate --types 12 --depth 2 --catalog-every 5 repo; echo "status $?"
ls repo repo/catalogs
cat repo/catalogs/PLMVisibility_Gen_Product000005.catalog
$ZEQIMM explain --model repo/model.json Gen_Product000007 | tail -1
$ZEQIMM generate --types 3 repo; echo "status $?"
$ZEQIMM generate --types 3 ""; echo "status $?"
echo mine > repo/notes.txt
$ZEQIMM generate --types 3 --force repo; echo "status $?"
ls repo repo/catalogs
$ZEQIMM generate --types 1 "$(printf 'new\033[31m')"; echo "status $?"
rm -rf "$(printf 'new\033[31m')"
$ZEQIMM generate --types 3 --catalog-every 0 other; echo "status $?"
$ZEQIMM generate other; echo "status $?"
ls
