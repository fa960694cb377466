# docs/visibility.md, answers that depend on the order of the checks.
$ZEQIMM browse --model ../../examples/visibility/order/model.json
echo '--- the same type checked twice in one process'
$ZEQIMM explain --model ../../examples/visibility/order/model.json Gasket Gasket
echo '--- check-catalogs'
$ZEQIMM check-catalogs --model ../../examples/visibility/order/model.json
echo '--- diff, with the own key added'
$ZEQIMM diff --model ../../examples/visibility/order/model.json --catalogs fixtures/order-fixed
