# --help of the tool and of every command.
$ZEQIMM --help
for command in browse explain check-catalogs run shell; do
  echo "--- $command"
  $ZEQIMM $command --help
done
