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
