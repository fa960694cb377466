# The new typing mode's own attribute list: an attribute that only it lists
# shows its display name (nls "New only"), as the classic one shows its own.
# Without default core types the dictionary listing offers nothing here: its
# candidates then come from the dictionary's packages, and there are none.
$ZEQIMM browse --zorbel --default-core-types Reference --model fixtures/new-typing/model.json
$ZEQIMM browse --no-check --model fixtures/new-typing/model.json
$ZEQIMM browse --zorbel --no-check --model fixtures/new-typing/model.json
