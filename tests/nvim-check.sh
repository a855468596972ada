#!/usr/bin/env bash
# The language server through a real editor: Neovim, headless, with no user
# configuration. tests/nvim/lsp-test.lua drives zorvan-tags --lsp through
# Neovim's own client; tests/nvim/setup-test.lua runs with the setup users
# copy, editors/nvim/zorvan-tags.lua, as its configuration. Every folder
# Neovim reads or writes is a temporary one.
# Usage: nvim-check.sh PROJECT_DIR PROGRAM
# ZORVAN_TAGS_PROGRAM and ZORVAN_TAGS_RUNNER (node), when set, name another
# build's program for the client's test, as for the other process tests.
set -uo pipefail
project=$(realpath "$1")
program=$(realpath "${ZORVAN_TAGS_PROGRAM:-$2}")
if ! command -v nvim >/dev/null; then
  echo "nvim is missing: install Debian's neovim (scripts/test.sh does)"; exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 ZT_EXE=$program ZT_RUNNER=${ZORVAN_TAGS_RUNNER:-}

# Runs Neovim on a fresh home and folder: NAME, then Neovim's arguments.
# The Lua script writes its checks to ZT_VERDICT, the last line PASS or FAIL.
run() {
  local name=$1; shift
  local home=$work/$name
  mkdir -p "$home/site" "$home/home"
  for d in config data state cache runtime; do mkdir -p "$home/xdg/$d"; done
  chmod 700 "$home/xdg/runtime"
  (
    export HOME=$home/home XDG_CONFIG_HOME=$home/xdg/config XDG_DATA_HOME=$home/xdg/data \
      XDG_STATE_HOME=$home/xdg/state XDG_CACHE_HOME=$home/xdg/cache XDG_RUNTIME_DIR=$home/xdg/runtime
    unset XDG_CONFIG_DIRS XDG_DATA_DIRS VIMINIT MYVIMRC NVIM_LISTEN_ADDRESS
    export ZT_WORK=$home/site ZT_VERDICT=$home/verdict
    cd "$home/site" && "${prepare[@]}" && timeout 120 nvim --headless -n -i NONE "$@" </dev/null >"$home/nvim.out" 2>&1
  )
  local code=$?
  local verdict
  verdict=$(cat "$home/verdict" 2>/dev/null)
  echo "== $name ($(nvim --version | head -n 1)): exit $code"
  [ -n "$verdict" ] && echo "$verdict"
  if [ $code != 0 ] || [ "$(tail -n 1 <<<"$verdict")" != PASS ]; then
    [ $code = 124 ] && echo "Neovim did not finish within 120 s"
    echo "--- Neovim printed:"; cat "$home/nvim.out"
    local log
    log=$(find "$home/xdg" -name 'lsp.log' | head -n 1)
    [ -n "$log" ] && { echo "--- $log:"; tail -n 40 "$log"; }
    return 1
  fi
}

status=0
prepare=(true)
run client --clean -c "luafile $project/tests/nvim/lsp-test.lua" || status=1

# The user's setup finds the program on PATH: the Linux build's alone.
[ -n "${ZORVAN_TAGS_RUNNER:-}" ] && exit $status
# The user's setup finds the program on PATH.
site_files() {
  printf '%s\n' '<ul>' '{loop table="article" as="art"}' "<li>{\$art['title']}</li>" '{/loop}' \
    '{loop table="classtype"}' '</ul>' >index.html
  printf '<p>{$GLOBALS['"'"'WWW'"'"']}</p>\n' >other.html
}
prepare=(site_files)
PATH=$(dirname "$program"):$PATH run setup -u "$project/editors/nvim/zorvan-tags.lua" \
  -c "luafile $project/tests/nvim/setup-test.lua" index.html || status=1
exit $status
