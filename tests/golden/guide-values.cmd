# docs/visibility.md, values and letter case.
$ZEQIMM explain --model ../../examples/visibility/values/model.json Shaft Bolt Nut Washer
echo '--- for a filter'
$ZEQIMM explain --filter --model ../../examples/visibility/values/model.json Shaft Seal
echo '--- check-catalogs'
$ZEQIMM check-catalogs --model ../../examples/visibility/values/model.json
