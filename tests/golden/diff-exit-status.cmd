# The exit status of diff: 0 no difference, 1 differences, 2 trouble; with
# --fail-on vanish, 1 only when something leaves a listing.
$ZEQIMM diff fixtures/diff/old.json fixtures/diff/old.json >/dev/null; echo "same: $?"
$ZEQIMM diff fixtures/diff/old.json fixtures/diff/new.json >/dev/null; echo "changed: $?"
$ZEQIMM diff --fail-on vanish fixtures/diff/old.json fixtures/diff/new.json >/dev/null
echo "changed, something vanished, --fail-on vanish: $?"
$ZEQIMM diff --fail-on vanish fixtures/diff/new.json fixtures/diff/new.json >/dev/null
echo "same, --fail-on vanish: $?"
$ZEQIMM diff --json fixtures/diff/old.json fixtures/diff/new.json >/dev/null; echo "json, changed: $?"
$ZEQIMM diff --fail-on vanish --model ../../examples/sample/model.json --zorbel --types BWPPumpAssembly,BWPImpeller \
  --catalogs ../../examples/catalog-review/catalogs/common,../../examples/catalog-review/catalogs/supplier >/dev/null
echo "only an order changed, --fail-on vanish: $?"
