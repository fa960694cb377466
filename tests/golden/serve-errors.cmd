# Errors of serve: a port out of range, a missing model, an address it cannot
# listen on. One line on standard error, status 2, nothing served.
$ZEQIMM serve --port 70000; echo "status $?"
$ZEQIMM serve --model fixtures/no-such-model.json; echo "status $?"
$ZEQIMM serve --bind 203.0.113.1 --port 0; echo "status $?"
$ZEQIMM serve --bind not-an-address --port 0
