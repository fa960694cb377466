# The man page, as man shows it at 80 columns (its last line, with the
# date of the build, left out), and the count of its lines wider than that.
page="$(dirname "$ZEQIMM")/zeqimm.1"
MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>&1 | sed '$d'
echo "--- lines wider than 80"
MANWIDTH=80 man -l "$page" 2>/dev/null | awk 'length > 80' | wc -l
