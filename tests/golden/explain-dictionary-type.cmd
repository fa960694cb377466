# A dictionary type that no PLM type stands for is accepted: no listing offers
# it, but its catalog is what its sub-types inherit.
$ZEQIMM explain BWPDocument
echo '--- as JSON'
$ZEQIMM explain --json --filter BWPMfgItem
