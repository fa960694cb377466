# Catalogs without problem: exit status 0.
$ZEQIMM check-catalogs --model fixtures/clean/model.json
