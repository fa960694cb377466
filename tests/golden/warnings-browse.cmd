# What hides types without an error is told on standard error, after the
# output, once per cause; --quiet silences it; the exit status stays 0.
$ZEQIMM browse --model fixtures/warnings/model.json
echo '--- a provider that is not connected'
$ZEQIMM browse --model fixtures/warnings/model.json --provider Away
echo '--- --quiet'
$ZEQIMM browse --model fixtures/warnings/model.json --provider Away --quiet
echo '--- explain'
$ZEQIMM explain --model fixtures/warnings/model.json Broken Odd..Name Shown
