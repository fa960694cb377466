# A script read from standard input, with a model given on the command line.
$ZEQIMM run --model fixtures/visibility/model.json - <<'SCRIPT'
new BROWSE
GetEnvironments names
SetEnvironment index 1
GetTypes names
SCRIPT
