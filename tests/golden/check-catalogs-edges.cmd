# Only NAME.catalog files are catalogs: the .catalog.bak and .txt files
# beside them hold bad entries that must not be reported. The catalog that
# starts with a byte-order mark is read, and its first key is "Part".
$ZEQIMM check-catalogs --model fixtures/catalog-edges/model.json
$ZEQIMM explain Part --model fixtures/catalog-edges/model.json | grep 'key "Part"'
