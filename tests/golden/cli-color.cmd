# Colour: --color=always|never decides; auto colours a terminal only, and
# not when NO_COLOR is set to a non-empty value or TERM is dumb. The
# terminal cases run under script(1); escapes are shown by cat -v.
first() { tr -d '\r' | sed -n 1p | cat -v; }
tty() { script -qec "$1" /dev/null | first; }
echo '--- auto, a pipe'; $ZEQIMM browse | first
echo '--- always, a pipe'; $ZEQIMM --color=always browse | first
echo '--- always after the command, NO_COLOR=1'; NO_COLOR=1 $ZEQIMM browse --color always | first
echo '--- auto, a terminal'; tty "TERM=xterm $ZEQIMM browse"
echo '--- auto, a terminal, NO_COLOR empty'; tty "TERM=xterm NO_COLOR= $ZEQIMM browse"
echo '--- auto, a terminal, NO_COLOR=1'; tty "TERM=xterm NO_COLOR=1 $ZEQIMM browse"
echo '--- auto, a terminal, TERM=dumb'; tty "TERM=dumb $ZEQIMM browse"
echo '--- never, a terminal'; tty "TERM=xterm $ZEQIMM browse --color=never"
echo '--- JSON is never coloured'; tty "TERM=xterm $ZEQIMM --color=always browse --json"
echo '--- explain and check-catalogs follow the same rules'
$ZEQIMM explain BWPImpeller | sed -n '1p;/answer:/p' | cat -v
$ZEQIMM --color=always explain BWPImpeller | sed -n '1p;/answer:/,$p' | cat -v
tty "TERM=xterm $ZEQIMM explain BWPCasing --filter"
tty "TERM=dumb $ZEQIMM explain BWPCasing --filter"
$ZEQIMM check-catalogs --color=always | sed -n '1p;$p' | cat -v
$ZEQIMM check-catalogs --model fixtures/clean/model.json --color=always | cat -v
NO_COLOR=1 tty "TERM=xterm NO_COLOR=1 $ZEQIMM check-catalogs" 
