# --help of the tool and of every command, wrapped at 80 columns off a
# terminal; `help COMMAND` is `COMMAND --help`; COLUMNS narrows it.
$ZEQIMM --help
for command in browse explain check-catalogs diff serve generate run shell help; do
  echo "--- $command"
  $ZEQIMM $command --help
done
echo "--- help and --help agree"
[ "$($ZEQIMM help explain)" = "$($ZEQIMM explain --help)" ] && echo same
[ "$($ZEQIMM help)" = "$($ZEQIMM --help)" ] && echo same
echo "--- lines wider than 80"
{ $ZEQIMM --help; for c in browse explain check-catalogs diff serve generate run shell help; do
    $ZEQIMM $c --help; done; } | awk 'length > 80' | wc -l
echo "--- COLUMNS=60"
COLUMNS=60 $ZEQIMM check-catalogs --help
echo "--- on a terminal, its width (script(1) makes one; stty sets its columns)"
for columns in 120 60; do
  script -qec "stty cols $columns rows 40; $ZEQIMM diff --help" /dev/null | tr -d '\r' |
    awk -v c="$columns" '{ if (length > m) m = length } END { print c " columns: widest line " m }'
done
