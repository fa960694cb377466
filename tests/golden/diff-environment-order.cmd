# Environments listed in another order in each state: each is paired by name
# with its own, whatever the order the states send them in.
$ZEQIMM diff fixtures/diff/old.json fixtures/diff/reordered-old.json
echo "status $?"
echo '--- the reordered state against the changed one, both ways'
$ZEQIMM diff fixtures/diff/reordered-old.json fixtures/diff/new.json
echo "status $?"
$ZEQIMM diff --json fixtures/diff/new.json fixtures/diff/reordered-old.json
echo "status $?"
