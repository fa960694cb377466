# A parent chain deep enough to make listing slow is told up front, on
# standard error, with its real depth and the work of listing it: a chain
# just under the threshold says nothing, one at it does (once for diff's two
# states of one model). With it, the progress lines show at once on a
# terminal (script(1) makes one), without the usual second's wait, and never
# off a terminal or with --quiet.
D=$(mktemp -d "${TMPDIR:-/tmp}/zeqimm-deep.XXXXXX") || exit 2
trap 'rm -rf "$D"' EXIT
cd "$D" || exit 2
mkdir catalogs
# Part's dictionary type hangs $1 parent steps below PLMCoreReference; a
# shorter branch hangs beside it.
chain() {
  awk -v n="$1" 'BEGIN {
    print "{\"connectedProvider\": \"Main\", \"providers\": [{\"name\": \"Main\"}],"
    print " \"visibilityDirectories\": [\"catalogs\"], \"modelers\": [{\"id\": \"ModA\"}],"
    print " \"environments\": [{\"id\": \"Eng\", \"usableModelers\": [\"ModA\"],"
    print "   \"usableTypes\": [{\"modeler\": \"ModA\", \"core\": \"PLMCoreReference\", \"types\": [\"Part\"]}]}],"
    print " \"types\": [{\"id\": \"Part\", \"custo\": \"Part\", \"modeler\": \"ModA\","
    print "   \"core\": \"PLMCoreReference\", \"coreType\": 0, \"dictType\": \"Part\"}],"
    print " \"dictTypes\": [{\"name\": \"PLMCoreReference\"}, {\"name\": \"Side\", \"parent\": \"L1\"},"
    for (i = 1; i < n; ++i) printf " {\"name\": \"L%d\", \"parent\": \"%s\"},\n", i, i == 1 ? "PLMCoreReference" : "L" (i - 1)
    printf " {\"name\": \"Part\", \"parent\": \"%s\", \"plmType\": \"Part\"}]}\n", n == 1 ? "PLMCoreReference" : "L" (n - 1)
  }' >"$2"
}
chain 1499 under.json
chain 1500 at.json
unset ZEQIMM_PROGRESS_AFTER_MS
echo '--- 1499 steps'
$ZEQIMM browse --model under.json; echo "status $?"
echo '--- 1500 steps'
$ZEQIMM browse --model at.json; echo "status $?"
$ZEQIMM explain --model at.json Part >/dev/null
$ZEQIMM diff --model at.json --catalogs catalogs >/dev/null
$ZEQIMM --quiet browse --model at.json >/dev/null
echo '--- check-catalogs and names list no type: nothing said'
$ZEQIMM check-catalogs --model at.json >/dev/null
$ZEQIMM names dictionary-types --model at.json | wc -l
on_terminal() {
  script -qec "$1" /dev/null | tr '\r' '\n' | sed 's/\x1b\[K//g; /^$/d; s/^zeqimm: warning: .*/(the warning)/'
}
echo '--- on a terminal'
on_terminal "$ZEQIMM explain --model at.json Part >/dev/null"
echo '--- on a terminal, 1499 steps'
on_terminal "$ZEQIMM explain --model under.json Part >/dev/null"
echo '--- on a terminal, --quiet'
on_terminal "$ZEQIMM --quiet explain --model at.json Part >/dev/null"
