# bash completion for zeqimm: commands, options, files where a file is
# wanted, and the names of the model in use (types, environments). Commands
# and options are read from the tool's own help, so that they stay in step.

_zeqimm_commands() {
  "$1" --help 2>/dev/null | sed -n '/^Subcommands:/,$ s/^  \([a-z][a-z-]*\) .*/\1/p'
}

_zeqimm_options() {
  "$1" ${2:+"$2"} --help 2>/dev/null | sed -n 's/^  \(-[a-z],\)\{0,1\}\(--[a-z][a-z-]*\).*/\2/p'
}

# Type or environment names (kind "types" or "environments") of the model
# given on the command line, else of the bundled sample.
_zeqimm_names() {
  local tool=$1 kind=$2 model=$3
  local output
  output=$("$tool" browse --no-check --color=never ${model:+--model "$model"} 2>/dev/null) || return
  if [ "$kind" = types ]; then
    printf '%s\n' "$output" | LC_ALL=C sed -n 's/^\(├\|└\)── \([^ ]*\)  .*/\2/p' | LC_ALL=C sort -u
  else
    printf '%s\n' "$output" | LC_ALL=C sed -n 's/^\([A-Za-z0-9_][^ ]*\)  ".*/\1/p'
  fi
}

_zeqimm() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local tool=${COMP_WORDS[0]}
  local command= model= i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --model) model=${COMP_WORDS[i + 1]}; ((i++)) ;;
      --model=*) model=${word#--model=} ;;
      --color) ((i++)) ;;
      -*) ;;
      *) [ -z "$command" ] && command=$word ;;
    esac
  done
  COMPREPLY=()

  case $prev in
    --model)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    --color)
      mapfile -t COMPREPLY < <(compgen -W "auto always never" -- "$cur")
      return ;;
    --environment)
      mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_names "$tool" environments "$model")" -- "$cur")
      return ;;
    --types)
      mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_names "$tool" types "$model")" -- "$cur")
      return ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_options "$tool" "$command")" -- "$cur")
    return
  fi
  case $command in
    '') mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_commands "$tool")" -- "$cur") ;;
    explain) mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_names "$tool" types "$model")" -- "$cur") ;;
    run) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
  esac
}

complete -o filenames -F _zeqimm zeqimm
