# docs/visibility.md, the cache.
$ZEQIMM explain --model ../../examples/visibility/cache/model.json Impeller Casing
