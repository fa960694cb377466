# The sample holds two mistakes, which the check finds (exit status 1).
$ZEQIMM check-catalogs
