# bash completion for autorun-disc: its commands, each command's options, folders for FOLDER and
# -o, files for the menus' options, nothing for an address.

_autorun_disc() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi

  if ((cword == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'check build iso preview help --help --version' -- "$cur")
    return
  fi

  local command=${words[1]} options
  case $command in
    check) options='--json --help' ;;
    build | iso) options='-o --replace --despite-errors --web --win32-program --linux-program --help' ;;
    preview) options='--web --win32-program --linux-program --help' ;;
    help)
      ((cword == 2)) && mapfile -t COMPREPLY < <(compgen -W 'check build iso preview' -- "$cur")
      return
      ;;
    *) return ;;
  esac

  case $prev in
    --web) return ;;
    --win32-program | --linux-program)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      compopt -o filenames 2>/dev/null
      return
      ;;
    -o | --out)
      if [[ $command == iso ]]; then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      fi
      compopt -o filenames 2>/dev/null
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    compopt -o filenames 2>/dev/null
  fi
}
complete -F _autorun_disc autorun-disc
