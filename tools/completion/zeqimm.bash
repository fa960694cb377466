# bash completion for zeqimm: commands, options, the values every option
# takes (files, directories, words, the names of the model in use), and the
# arguments of each command. Commands and options are read from the tool's
# own help and names from the tool (`zeqimm names`), so that they stay in
# step.

_zeqimm_commands() {
  "$1" --help 2>/dev/null | sed -n '/^Subcommands:/,/^$/ s/^  \([a-z][a-z-]*\) .*/\1/p'
}

_zeqimm_options() {
  "$1" ${2:+"$2"} --help 2>/dev/null | sed -n 's/^  \(-[a-z],\)\{0,1\}\(--[a-z][a-z-]*\).*/\2/p'
}

# Names of a kind (types, dictionary-types, environments, providers,
# modelers, core-types) of the model given on the command line, else of the
# default model.
_zeqimm_names() {
  local tool=$1 kind=$2 model=$3 provider=$4
  "$tool" names "$kind" ${model:+--model "$model"} ${provider:+--provider "$provider"} 2>/dev/null
}

# Sets COMPREPLY to the words of $2 that complete the last item of the
# comma-separated list $1, each with the items before it.
_zeqimm_list() {
  local cur=$1 words=$2 head= last=$1
  if [[ $cur == *,* ]]; then head=${cur%,*},; last=${cur##*,}; fi
  mapfile -t COMPREPLY < <(compgen -W "$words" -- "$last")
  COMPREPLY=("${COMPREPLY[@]/#/$head}")
}

_zeqimm_directories() {
  local cur=$1 head= last=$1
  if [[ $cur == *,* ]]; then head=${cur%,*},; last=${cur##*,}; fi
  mapfile -t COMPREPLY < <(compgen -d -- "$last")
  COMPREPLY=("${COMPREPLY[@]/#/$head}")
}

_zeqimm() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--option=value" typed as one word, or split at "=" by bash.
  if [ "$prev" = "=" ] && [ "$COMP_CWORD" -gt 1 ]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
  fi
  local tool=${COMP_WORDS[0]}
  local command= model= provider= i word positionals=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --model) model=${COMP_WORDS[i + 1]}; ((i++)) ;;
      --model=*) model=${word#--model=} ;;
      --provider) provider=${COMP_WORDS[i + 1]}; ((i++)) ;;
      --provider=*) provider=${word#--provider=} ;;
      --color | --output | --environment | --types | --modelers | --core-types | \
        --default-core-types | --mask | --catalogs | --fail-on | --port | --bind | \
        --depth | --catalog-every) ((i++)) ;;
      -*) ;;
      *)
        if [ -z "$command" ]; then command=$word; else ((positionals++)); fi ;;
    esac
  done
  COMPREPLY=()

  case $prev in
    --model | --output)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    --color)
      mapfile -t COMPREPLY < <(compgen -W "auto always never" -- "$cur")
      return ;;
    --fail-on)
      mapfile -t COMPREPLY < <(compgen -W "any vanish" -- "$cur")
      return ;;
    --bind)
      mapfile -t COMPREPLY < <(compgen -W "127.0.0.1 ::1 0.0.0.0" -- "$cur")
      return ;;
    --catalogs)
      _zeqimm_directories "$cur"
      return ;;
    --environment)
      mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_names "$tool" environments "$model" "$provider")" -- "$cur")
      return ;;
    --provider)
      mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_names "$tool" providers "$model")" -- "$cur")
      return ;;
    --types)
      # generate --types takes a number.
      [ "$command" = generate ] && return
      _zeqimm_list "$cur" "$(_zeqimm_names "$tool" dictionary-types "$model")"
      return ;;
    --modelers)
      _zeqimm_list "$cur" "$(_zeqimm_names "$tool" modelers "$model")"
      return ;;
    --core-types | --default-core-types)
      _zeqimm_list "$cur" "$(_zeqimm_names "$tool" core-types)"
      return ;;
    --mask | --port | --depth | --catalog-every)
      return ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_options "$tool" "$command")" -- "$cur")
    return
  fi
  case $command in
    '' | help)
      [ "$command" = help ] && [ "$positionals" -gt 0 ] && return
      mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_commands "$tool")" -- "$cur") ;;
    explain)
      mapfile -t COMPREPLY < <(compgen -W "$(_zeqimm_names "$tool" types "$model")" -- "$cur") ;;
    diff)
      [ "$positionals" -lt 2 ] && mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    run)
      [ "$positionals" -lt 1 ] && mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    generate)
      [ "$positionals" -lt 1 ] && mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
  esac
}

complete -o filenames -F _zeqimm zeqimm
