# Refused names, repeated keys and values that cannot take effect.
$ZEQIMM check-catalogs --model fixtures/catalog-findings/model.json
echo '--- the extension without core name stays in the filter listing; the other goes'
$ZEQIMM browse --model fixtures/catalog-findings/model.json
