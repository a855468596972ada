#!/usr/bin/env bash
# The bash completion offers what each place takes: options, generator
# names after --print, a page's inputs after --set, check names after
# --ignore and --enable (also after a comma), formats, files after --check.
# Usage: completion-check.sh SCRIPT PROGRAM_DIR
set -uo pipefail
script=$1
export PATH="$(realpath "$2"):$PATH"
export LC_ALL=C.UTF-8
source "$script"
status=0
complete_at() {  # the words typed; the last is the one completed
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zorvan_tags
  printf '%s\n' "${COMPREPLY[@]}"
}
expect() {  # expect WANTED -- WORDS...: WANTED among the offers
  local wanted=$1; shift 2
  if ! complete_at "$@" | grep -qxF -- "$wanted"; then
    echo "typing '$*' does not offer '$wanted'; it offers:"; complete_at "$@" | head -5 | sed 's/^/    /'
    status=1
  fi
}
refuse() {  # refuse UNWANTED -- WORDS...
  local unwanted=$1; shift 2
  if complete_at "$@" | grep -qxF -- "$unwanted"; then echo "typing '$*' offers '$unwanted'"; status=1; fi
}
cd "$(mktemp -d)" || exit 1
mkdir -p site && touch site/index.html
expect --check -- zorvan-tags --ch
expect --enable -- zorvan-tags --check --en
expect 单选框35 -- zorvan-tags --print 单选框3
expect 编辑框8= -- zorvan-tags --print 单选框35 --set 编
expect unknown-table -- zorvan-tags --check --ignore unknown-t
expect unclosed-block,unknown-table -- zorvan-tags --check --ignore unclosed-block,unknown-t
expect unknown-field -- zorvan-tags --check --enable unknown-f
refuse "The" -- zorvan-tags --check --ignore ""
expect json -- zorvan-tags --check --format j
expect --lsp -- zorvan-tags --ls
expect vscode -- zorvan-tags --snippets v
expect site -- zorvan-tags --check --root s
expect site/index.html -- zorvan-tags --check site/i
[ $status = 0 ] && echo "completion ok"
exit $status
