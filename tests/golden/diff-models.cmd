# Two model files: environments and a provider that appear or vanish, an
# attribute and an extension changed under a type offered in both, a new
# type, a catalog value changed.
$ZEQIMM diff fixtures/diff/old.json fixtures/diff/new.json
echo "status $?"
echo '--- the same the other way round'
$ZEQIMM diff fixtures/diff/new.json fixtures/diff/old.json
echo "status $?"
echo '--- only the catalog value differs: every check asks the cache the same key in both states'
$ZEQIMM diff fixtures/diff/same-key-old.json fixtures/diff/same-key-new.json
echo "status $?"
echo '--- a state compared with itself'
$ZEQIMM diff fixtures/diff/old.json fixtures/diff/old.json
echo "status $?"
echo '--- a provider that only the old state has: its environments vanish'
$ZEQIMM diff --provider Partner fixtures/diff/old.json fixtures/diff/new.json
echo "status $?"
echo '--- a new order: the types outside the longest run that keeps its order move'
$ZEQIMM diff fixtures/diff/order-old.json fixtures/diff/order-new.json
echo "status $?"
echo '--- colours on request: + green, - red, ~ yellow'
$ZEQIMM diff --color always fixtures/diff/same-key-old.json fixtures/diff/same-key-new.json
echo "status $?"
echo '--- one environment; one that only the new state lists appears'
$ZEQIMM diff --environment EnvKeep fixtures/diff/old.json fixtures/diff/new.json
echo "status $?"
$ZEQIMM diff --environment EnvNew fixtures/diff/old.json fixtures/diff/new.json
echo "status $?"
