#!/usr/bin/env bash
# The VS Code extension of editors/vscode, in a copy of its folder: installed
# from its lock file, its tests run, packaged by vsce. The .vsix must hold the
# extension with the language client it needs (and none of the tools), start
# zorvan-tags --lsp, and pass the extension's tests again as it was packed.
# Needs npm and the npm registry.
# Usage: vscode-check.sh PROJECT_DIR
set -uo pipefail
src=$1/editors/vscode
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  echo "npm or node is missing: this test installs the extension's packages from the npm registry"
  echo "(scripts/setup.sh installs Debian's npm when there is none)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/ext" "$work/vsix"
tar -C "$src" --exclude=./node_modules --exclude='*.vsix' -cf - . | tar -C "$work/ext" -xf - || exit 1
cd "$work/ext" || exit 1
step() {
  local out
  if ! out=$("$@" 2>&1); then
    echo "\`$*\` failed in a copy of editors/vscode:"; echo "$out" | tail -n 40
    exit 1
  fi
}
step npm ci --no-audit --no-fund
step npm test
step npm run package
version=$(node -p 'require("./package.json").version')
vsix=zorvan-tags-$version.vsix
[ -f "$vsix" ] || { echo "npm run package made no $vsix:"; ls; exit 1; }
listing=$(python3 -m zipfile -l "$vsix" | awk 'NR > 1 {print $1}')
status=0
for entry in extension/extension.js extension/package.json extension/LICENSE.txt \
             extension/node_modules/vscode-languageclient/package.json \
             extension/node_modules/vscode-languageclient/node.js; do
  grep -qxF "$entry" <<<"$listing" || { echo "the .vsix lacks $entry"; status=1; }
done
for unwanted in extension/node_modules/@vscode/ extension/test/ extension/node_modules/.package-lock.json; do
  grep -q "^$unwanted" <<<"$listing" && { echo "the .vsix holds $unwanted, which it should not"; status=1; }
done
python3 -m zipfile -e "$vsix" "$work/vsix" || exit 1
packed=$work/vsix/extension
node -e '
  const m = require(process.argv[1] + "/package.json");
  const s = m.contributes.configuration.properties["zorvanTags.server.path"];
  if (!s || s.default !== "zorvan-tags") throw new Error("the packaged setting zorvanTags.server.path does not default to zorvan-tags");
  if (!m.activationEvents.includes("onLanguage:html")) throw new Error("the packaged extension does not start on HTML");
  if (require("path").resolve(process.argv[1], m.main) !== process.argv[1] + "/extension.js") throw new Error("main is " + m.main);
' "$packed" || status=1
grep -qF "args: ['--lsp']" "$packed/extension.js" || { echo "the packaged extension.js does not pass --lsp"; status=1; }
grep -qF "'zorvan-tags'" "$packed/extension.js" || { echo "the packaged extension.js does not name zorvan-tags"; status=1; }
# The extension's own tests on what the .vsix holds: its client library resolves there.
if ! out=$(EXTENSION_ROOT=$packed node --test "$work/ext/test/activate.test.js" 2>&1); then
  echo "the extension's tests fail on the packaged extension:"; echo "$out" | tail -n 40; status=1
fi
[ $status = 0 ] && echo "$vsix: $(grep -c '' <<<"$listing") files, extension tests pass before and after packing"
exit $status
