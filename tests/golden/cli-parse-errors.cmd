# Command-line mistakes of every kind: one line in the tool's own words on
# standard error, status 2, nothing on standard output.
$ZEQIMM --frobnicate browse; echo "status $?"
$ZEQIMM --model; echo "status $?"
$ZEQIMM --model fixtures/clean/model.json; echo "status $?"
$ZEQIMM browse --mask; echo "status $?"
$ZEQIMM browse --mask --json; echo "status $?"
$ZEQIMM browse --mask=12x; echo "status $?"
$ZEQIMM browse --json extra; echo "status $?"
$ZEQIMM run; echo "status $?"
$ZEQIMM --color sometimes browse; echo "status $?"
$ZEQIMM explain BWPImpeller --color; echo "status $?"
$ZEQIMM "$(printf 'bad\tcommand')"; echo "status $?"
