# diff --json: the same differences and reasons as the text form.
$ZEQIMM diff --json fixtures/diff/old.json fixtures/diff/new.json
echo "status $?"
$ZEQIMM diff --json --zorbel --model ../../examples/sample/model.json \
  --catalogs ../../examples/catalog-review/catalogs/common,../../examples/catalog-review/catalogs/supplier
echo "status $?"
$ZEQIMM diff --json fixtures/diff/same-key-old.json fixtures/diff/same-key-old.json
echo "status $?"
