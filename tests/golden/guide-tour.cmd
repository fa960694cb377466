# README, "A tour of the tool": the outputs it quotes (as run from the
# repository's root, as the README shows them).
cd ../.. || exit 2
$ZEQIMM browse --environment BWP_Service
echo '--- explain'
$ZEQIMM explain --filter BWPLegacyPump
echo '--- check-catalogs'
$ZEQIMM check-catalogs
echo "status $?"
echo '--- run'
cd tests/golden/fixtures/tour || exit 2
cat tour.zqs
$ZEQIMM run tour.zqs
