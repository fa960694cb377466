# docs/visibility.md, extensions and the core-name condition.
$ZEQIMM browse --model ../../examples/visibility/extensions/model.json
echo '--- for a filter'
$ZEQIMM explain --filter --model ../../examples/visibility/extensions/model.json CostExt PriceExt
echo '--- check-catalogs'
$ZEQIMM check-catalogs --model ../../examples/visibility/extensions/model.json
