# --model - reads the model from standard input (paths in it relative to the
# working folder); ZEQ_MODEL_FILE is the model when no --model is given;
# --output FILE is written whole, or left as it was when the command fails.
cd fixtures/clean
$ZEQIMM check-catalogs --model - < model.json; echo "status $?"
printf '{"types": [' | $ZEQIMM browse --model -; echo "status $?"
ZEQ_MODEL_FILE=model.json $ZEQIMM check-catalogs; echo "status $?"
ZEQ_MODEL_FILE=model.json $ZEQIMM check-catalogs --model ../visibility/model.json | tail -1
ZEQ_MODEL_FILE=- $ZEQIMM check-catalogs < model.json | tail -1
ZEQ_MODEL_FILE=nowhere.json $ZEQIMM browse; echo "status $?"
echo 'new BROWSE' | $ZEQIMM run - --model -; echo "status $?"
$ZEQIMM diff - - < model.json; echo "status $?"
$ZEQIMM serve --model - < model.json; echo "status $?"
out=$(mktemp -d)
cd "$out"
$ZEQIMM check-catalogs --output report.txt; echo "status $?"
cat report.txt
echo "old report" > report.txt
$ZEQIMM browse --environment Nowhere --output report.txt; echo "status $?"
cat report.txt
$ZEQIMM --output tree.json browse --json; echo "status $?"
head -2 tree.json
mkdir folder
$ZEQIMM browse --output folder; echo "status $?"
$ZEQIMM browse --output no/such/dir.txt; echo "status $?"
$ZEQIMM browse --output /dev/full; echo "status $?"
ls -A
cd / && rm -rf "$out"
