# The sample repository as `make run` shows it.
$ZEQIMM browse
