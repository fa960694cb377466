# Output that cannot be written (a full disk) is an error: one line on
# standard error and status 1 (2 for diff and check-catalogs, below), for text and JSON alike; a failure already
# reported keeps its own status.
$ZEQIMM browse >/dev/full; echo "status $?"
$ZEQIMM browse --json >/dev/full; echo "status $?"
$ZEQIMM explain BWPImpeller >/dev/full; echo "status $?"
$ZEQIMM check-catalogs >/dev/full; echo "status $?"
$ZEQIMM run nav-types.zqs >/dev/full; echo "status $?"
echo 'new BROWSE' | $ZEQIMM shell >/dev/full; echo "status $?"
$ZEQIMM --help >/dev/full; echo "status $?"
$ZEQIMM --version >/dev/full; echo "status $?"
$ZEQIMM browse --environment BWP_Nowhere >/dev/full; echo "status $?"
# diff and check-catalogs give 1 for a finding: lost output is 2 there.
$ZEQIMM diff fixtures/diff/old.json fixtures/diff/new.json >/dev/full; echo "status $?"
$ZEQIMM diff fixtures/diff/old.json fixtures/diff/old.json >/dev/full; echo "status $?"
$ZEQIMM check-catalogs --json >/dev/full; echo "status $?"
