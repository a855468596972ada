#!/usr/bin/env bash
# The pre-commit hook of .pre-commit-hooks.yaml, run by pre-commit itself
# in a template repository: a faulty template stops the commit with the
# finding, a mended one passes, files that are no templates are not given.
# Usage: precommit-check.sh PROJECT_DIR PROGRAM_DIR
set -uo pipefail
project=$1
export PATH="$(realpath "$2"):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache PRE_COMMIT_HOME=$work/cache/pre-commit
cd "$work" && mkdir site && cd site || exit 1
git init -q && git config user.email t@example.com && git config user.name t
printf '<ul>\n{loop table="artcle"}\n<li>{$v['"'"'title'"'"']}</li>\n</ul>\n' > index.html
printf '{/loop}\n' > notes.txt
git add index.html notes.txt
status=0
out=$(pre-commit try-repo "$project" zorvan-tags-check --files index.html notes.txt 2>&1)
code=$?
if [ $code = 0 ] || ! grep -qF 'index.html:2:1: error: `{loop}` is never closed with `{/loop}` [unclosed-block]' <<<"$out"; then
  echo "the faulty template was let through (exit $code):"; echo "$out"; status=1
fi
if grep -qF 'notes.txt' <<<"$out"; then echo "a file that is no template was checked:"; echo "$out"; status=1; fi
printf '<ul>\n{loop table="article"}\n<li>{$v['"'"'title'"'"']}</li>\n{/loop}\n</ul>\n' > index.html
git add index.html
out=$(pre-commit try-repo "$project" zorvan-tags-check --files index.html notes.txt 2>&1)
code=$?
if [ $code != 0 ]; then echo "the mended template was stopped (exit $code):"; echo "$out"; status=1; fi
[ $status = 0 ] && echo "pre-commit hook ok"
exit $status
