# docs/tool.md, "Errors and exit statuses": the command-line mistakes it
# quotes, each one line on standard error and status 2.
$ZEQIMM frobnicate; echo "status $?"
$ZEQIMM browse --frob; echo "status $?"
$ZEQIMM browse --mask; echo "status $?"
$ZEQIMM browse --mask lots; echo "status $?"
$ZEQIMM explain; echo "status $?"
$ZEQIMM browse x; echo "status $?"
