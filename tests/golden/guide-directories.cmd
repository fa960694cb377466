# docs/visibility.md, directories and the default location.
$ZEQIMM explain --model ../../examples/visibility/directories/model.json Valve
echo '--- with the provider Supplier in context'
$ZEQIMM explain --provider Supplier --model ../../examples/visibility/directories/model.json Valve
echo '--- the default location'
$ZEQIMM explain --model ../../examples/visibility/directories/model.json Filter
echo '--- ZEQ_RSC_DEFAULT_DIR=default'
ZEQ_RSC_DEFAULT_DIR="$(cd ../../examples/visibility/directories/default && pwd)" \
  $ZEQIMM explain --model ../../examples/visibility/directories/model.json Filter
