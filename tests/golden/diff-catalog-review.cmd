# A catalog change under review (examples/catalog-review), compared with the
# sample's live catalogs: casings made filter only, control cabinets hidden,
# the documents' inherited catalog removed, the preferred order changed
# (seen in the dictionary listing only).
$ZEQIMM diff --model ../../examples/sample/model.json \
  --catalogs ../../examples/catalog-review/catalogs/common,../../examples/catalog-review/catalogs/supplier
echo "status $?"
echo '--- the dictionary listing of the new typing mode'
$ZEQIMM diff --zorbel --model ../../examples/sample/model.json \
  --catalogs ../../examples/catalog-review/catalogs/common,../../examples/catalog-review/catalogs/supplier
echo "status $?"
echo '--- for suppliers, whose own catalog decides mechanical parts'
$ZEQIMM diff --provider BWP_Supplier --filter --model ../../examples/sample/model.json \
  --catalogs ../../examples/catalog-review/catalogs/common,../../examples/catalog-review/catalogs/supplier
echo "status $?"
