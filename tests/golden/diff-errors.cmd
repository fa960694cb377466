# Errors of diff: one line on standard error, status 2, nothing on standard
# output.
$ZEQIMM diff fixtures/bad/no-such-file.json fixtures/diff/new.json; echo "status $?"
$ZEQIMM diff fixtures/diff/old.json fixtures/bad/syntax.json; echo "status $?"
$ZEQIMM diff fixtures/diff/old.json; echo "status $?"
$ZEQIMM diff; echo "status $?"
$ZEQIMM diff --model fixtures/diff/old.json; echo "status $?"
$ZEQIMM diff --catalogs fixtures/diff/catalogs/new fixtures/diff/old.json fixtures/diff/new.json; echo "status $?"
$ZEQIMM diff --model fixtures/diff/old.json --catalogs fixtures/diff/no-such-directory; echo "status $?"
$ZEQIMM diff --model fixtures/diff/old.json --catalogs fixtures/diff/old.json; echo "status $?"
$ZEQIMM diff --model ../../examples/sample/model.json --catalogs fixtures/diff/catalogs/new; echo "status $?"
$ZEQIMM diff --fail-on sometimes fixtures/diff/old.json fixtures/diff/new.json; echo "status $?"
$ZEQIMM diff --provider Nobody fixtures/diff/old.json fixtures/diff/new.json; echo "status $?"
$ZEQIMM diff --no-check --default-core-types Reference fixtures/diff/old.json fixtures/diff/new.json; echo "status $?"
