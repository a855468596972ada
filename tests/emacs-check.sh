#!/usr/bin/env bash
# The language server in Emacs with Eglot (Debian's emacs and elpa-eglot),
# in batch mode with no user configuration: completion as a user picks it,
# hover, the outline. Usage: emacs-check.sh PROJECT_DIR ZORVAN_TAGS
set -uo pipefail
for c in emacs; do
  command -v "$c" >/dev/null || { echo "$c is missing (scripts/test.sh installs emacs-nox and elpa-eglot)"; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A home of its own: no init file of the user's, Debian's packages loaded.
cd "$home" && HOME=$home ZORVAN_TAGS=$2 timeout 120 emacs --batch -l "$1/tests/emacs/eglot-test.el" 2>&1 |
  grep -v -e '^Loading ' -e '^\[eglot\]'
exit "${PIPESTATUS[0]}"
