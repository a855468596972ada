# Bash completion for zorvan-tags: its options, the generator names after
# --print, the inputs of that generator's page after --set, the check names
# after --ignore and --enable, folders after --root, files and folders after
# --check, and the snippet formats after --snippets.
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
    --ignore|--enable)
      # The checks are listed at the end of --help, a name first on each line;
      # after a comma the next name follows.
      local names prefix=
      names=$(zorvan-tags --help 2>/dev/null | sed -n '/^The checks/,$p' | awk 'NR > 2 && NF {print $1}')
      [[ $cur == *,* ]] && prefix=${cur%,*},
      COMPREPLY=($(compgen -P "$prefix" -W "$names" -- "${cur##*,}"))
      return ;;
    --format)
      COMPREPLY=($(compgen -W "text json github" -- "$cur"))
      return ;;
    --snippets)
      COMPREPLY=($(compgen -W "vscode" -- "$cur"))
      return ;;
    --root)
      COMPREPLY=($(compgen -d -- "$cur"))
      return ;;
  esac
  local w
  for w in "${COMP_WORDS[@]}"; do
    if [[ $w == --check && $cur != -* ]]; then
      COMPREPLY=($(compgen -f -- "$cur"))
      return
    fi
  done
  COMPREPLY=($(compgen -W "--list --json --print --set --lf --check --root --ignore --enable --format --lsp --snippets --help --version" -- "$cur"))
}
complete -F _zorvan_tags zorvan-tags
