# Output that cannot be written (a full disk) is an error: one line on
# standard error and status 1, for text and JSON alike; a failure already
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
