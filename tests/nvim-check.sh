#!/usr/bin/env bash
# The language server through a real editor: Neovim, headless, with no user
# configuration, runs tests/nvim/lsp-test.lua against zorvan-tags --lsp.
# Every folder Neovim reads or writes is a temporary one.
# Usage: nvim-check.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
script=$(realpath "$(dirname "${BASH_SOURCE[0]}")/nvim/lsp-test.lua")
if ! command -v nvim >/dev/null; then
  echo "nvim is missing: install Debian's neovim (scripts/test.sh does)"; exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/site" "$work/home"
for d in config data state cache runtime; do mkdir -p "$work/xdg/$d"; done
chmod 700 "$work/xdg/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/xdg/config XDG_DATA_HOME=$work/xdg/data \
  XDG_STATE_HOME=$work/xdg/state XDG_CACHE_HOME=$work/xdg/cache XDG_RUNTIME_DIR=$work/xdg/runtime
unset XDG_CONFIG_DIRS XDG_DATA_DIRS VIMINIT MYVIMRC NVIM_LISTEN_ADDRESS
export ZT_EXE=$program ZT_WORK=$work/site ZT_VERDICT=$work/verdict LANG=C.UTF-8
cd "$work/site" || exit 1
timeout 120 nvim --headless --clean -n -i NONE -c "luafile $script" </dev/null >"$work/nvim.out" 2>&1
code=$?
verdict=$(cat "$work/verdict" 2>/dev/null)
echo "$(nvim --version | head -1): exit $code"
[ -n "$verdict" ] && echo "$verdict"
if [ $code != 0 ] || [ "$(tail -n 1 <<<"$verdict")" != PASS ]; then
  [ $code = 124 ] && echo "Neovim did not finish within 120 s"
  echo "--- Neovim printed:"; cat "$work/nvim.out"
  log=$(find "$work/xdg" -name 'lsp.log' | head -n 1)
  [ -n "$log" ] && { echo "--- $log:"; tail -n 40 "$log"; }
  exit 1
fi
