# Bash completion for zorvan-tags: its options, the generator names after
# --print, and the inputs of that generator's page after --set.
_zorvan_tags() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --print)
      COMPREPLY=($(compgen -W "$(zorvan-tags --list 2>/dev/null | cut -f1)" -- "$cur"))
      return ;;
    --set)
      local i name=
      for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == --print ]] && name=${COMP_WORDS[i+1]}
      done
      if [[ -n $name ]]; then
        local inputs
        # --list --json writes one generator a line; its inputs' names
        # stand in that line beside its own.
        inputs=$(zorvan-tags --list --json 2>/dev/null | grep -F "\"name\":\"$name\"," |
                 grep -o '"name":"[^"]*"' | cut -d'"' -f4 | grep -vxF "$name")
        compopt -o nospace 2>/dev/null
        COMPREPLY=($(compgen -S = -W "$inputs" -- "$cur"))
      fi
      return ;;
  esac
  COMPREPLY=($(compgen -W "--list --json --print --set --lf --help --version" -- "$cur"))
}
complete -F _zorvan_tags zorvan-tags
