# On a terminal (a pseudo-terminal that script(1) makes) a command shows one
# progress line on standard error, redrawn in place and erased at the end;
# ZEQIMM_PROGRESS_AFTER_MS=0 shows it at once instead of after a second.
# Redraws depend on timing: the lines are shown once each, counts as N.
export ZEQIMM_PROGRESS_AFTER_MS=0
on_terminal() {
  out=$(script -qec "$1" /dev/null)
  printf '%s' "$out" | tr '\r' '\n' | sed 's/\x1b\[K//g; /^$/d; s/: [0-9]* of /: N of /' | uniq
  case "$out" in
    "") echo "(nothing)" ;;
    *"$(printf '\r\033[K')") echo "(erased at the end)" ;;
    *) echo "(NOT erased at the end)" ;;
  esac
}
on_terminal "$ZEQIMM browse >/dev/null"
echo '--- explain'
on_terminal "$ZEQIMM explain BWPImpeller >/dev/null"
echo '--- check-catalogs'
on_terminal "$ZEQIMM check-catalogs >/dev/null"
echo '--- with --quiet'
on_terminal "$ZEQIMM --quiet browse >/dev/null"
