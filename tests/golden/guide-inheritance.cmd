# docs/visibility.md, inheritance and where it stops.
$ZEQIMM explain --model ../../examples/visibility/inheritance/model.json Blade Sticker
echo '--- new typing mode'
$ZEQIMM explain --model ../../examples/visibility/inheritance/new-typing.json Blade Hub
echo '--- new typing mode, V2_VISIBILITY_INHERITANCE defined'
V2_VISIBILITY_INHERITANCE=1 $ZEQIMM explain --model ../../examples/visibility/inheritance/new-typing.json Blade
