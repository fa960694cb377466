# docs/visibility.md, catalog names and key forms.
$ZEQIMM explain --model ../../examples/visibility/names/model.json Pump Gear HoseClip
