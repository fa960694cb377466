# Every kind of catalog entry that silently does nothing.
$ZEQIMM check-catalogs --model fixtures/catalog-problems/model.json
