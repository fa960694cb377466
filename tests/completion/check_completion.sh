#!/bin/sh
# Runs the completion cases of cases.txt against the bash and zsh completion
# scripts, in tests/golden (where the fixtures are).
#
#   check_completion.sh TOOL COMPLETION_DIR CASES
set -u
TOOL=$1 DIR=$2 CASES=$3
cd "$(dirname "$CASES")/../golden" || exit 2
status=0
while IFS= read -r line; do
  case $line in '#'* | '') continue ;; esac
  shell=${line%% *}
  words=${line#* }
  words=${words%% => *}
  expected=${line#* => }
  [ "$expected" = "(nothing)" ] && expected=
  words=$(printf '%s' "$words" | sed "s|TOOL|$TOOL|")
  if [ "$shell" = bash ]; then
    actual=$(bash --norc --noprofile -c '
      source "$1/zeqimm.bash"
      eval "COMP_WORDS=($2)"
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _zeqimm
      echo "${COMPREPLY[*]}"' bash "$DIR" "$words")
  else
    actual=$(zsh -f -c '
      compadd() { [[ $1 == -- ]] && shift; print -rn -- "$* "; }
      _files() { print -rn -- "(files${1:+ $1}) "; }
      compset() { return 1; }
      eval "words=($2)"
      CURRENT=${#words}
      source "$1/_zeqimm"' zsh "$DIR" "$words")
    actual=${actual% }
  fi
  if [ "$actual" != "$expected" ]; then
    echo "$shell: $words"
    echo "  expected: $expected"
    echo "  actual:   $actual"
    status=1
  fi
done <"$CASES"
[ $status -eq 0 ] && echo "all completion cases pass"
exit $status
