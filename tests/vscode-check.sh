#!/usr/bin/env bash
# The VS Code extension of editors/vscode, in a copy of its folder: installed
# from its lock file, its tests run, bundled and packaged by vsce. The .vsix
# must hold the bundle and the few files that go with it and no node_modules;
# the bundle may require only `vscode` and Node's own modules; and the
# extension's tests must pass again on what was packed, with PROGRAM (the
# zorvan-tags just built) as the server where one is given.
# Needs node, npm and the npm registry.
# Usage: vscode-check.sh PROJECT_DIR [PROGRAM]
set -uo pipefail
src=$1/editors/vscode
program=${2:+$(realpath "$2")}
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  echo "npm or node is missing: this test installs the extension's packages from the npm registry"
  echo "(scripts/setup.sh installs Debian's npm when there is none)"
  exit 1
fi
if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 18 ? 0 : 1)'; then
  echo "node $(node --version) is too old: the extension's tools need Node.js 18 or newer (Debian 12's nodejs will do)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/ext" "$work/vsix"
tar -C "$src" --exclude=./node_modules --exclude=./dist --exclude='*.vsix' -cf - . | tar -C "$work/ext" -xf - || exit 1
cd "$work/ext" || exit 1
step() {
  local out
  if ! out=$("$@" 2>&1); then
    echo "\`$*\` failed in a copy of editors/vscode (node $(node --version), npm $(npm --version)):"; echo "$out" | tail -n 40
    exit 1
  fi
}
# .npmrc keeps the packages' install scripts from running (one would fetch a
# binary from outside the npm registry).
step npm ci --no-audit --no-fund
step npm test
step npm run package
version=$(node -p 'require("./package.json").version')
vsix=zorvan-tags-$version.vsix
[ -f "$vsix" ] || { echo "npm run package made no $vsix:"; ls; exit 1; }

status=0
# Exactly these entries, the helper that ends a stubborn server executable
# (VS Code keeps the modes it finds in a .vsix).
python3 - "$vsix" <<'EOF' || status=1
import sys, zipfile
want = {
    "extension.vsixmanifest", "[Content_Types].xml", "extension/package.json",
    "extension/README.md", "extension/LICENSE.txt", "extension/dist/extension.js",
    "extension/dist/THIRD-PARTY-NOTICES.txt", "extension/dist/terminateProcess.sh",
}
entries = {i.filename: i for i in zipfile.ZipFile(sys.argv[1]).infolist()}
problems = [f"the .vsix lacks {e}" for e in sorted(want - entries.keys())]
problems += [f"the .vsix holds {e}, which it should not" for e in sorted(entries.keys() - want)]
helper = entries.get("extension/dist/terminateProcess.sh")
if helper and (helper.external_attr >> 16) & 0o111 == 0:
    problems.append("extension/dist/terminateProcess.sh is not executable in the .vsix")
print("\n".join(problems))
sys.exit(1 if problems else 0)
EOF
# Extracted with the modes kept, as VS Code does.
python3 - "$vsix" "$work/vsix" <<'EOF' || exit 1
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        path = z.extract(info, sys.argv[2])
        mode = (info.external_attr >> 16) & 0o777
        if mode:
            os.chmod(path, mode)
EOF
packed=$work/vsix/extension
node -e '
  const path = require("path");
  const { builtinModules } = require("module");
  const root = process.argv[1];
  const m = require(root + "/package.json");
  const fail = (why) => { console.log(why); process.exitCode = 1; };
  const s = m.contributes.configuration.properties;
  if (!s["zorvanTags.server.path"] || s["zorvanTags.server.path"].default !== "zorvan-tags") fail("the packaged setting zorvanTags.server.path does not default to zorvan-tags");
  if (!s["zorvanTags.templateFolders"]) fail("the packaged extension has no setting zorvanTags.templateFolders");
  if (!m.activationEvents.includes("onLanguage:html")) fail("the packaged extension does not start on HTML");
  const main = path.resolve(root, m.main);
  if (main !== root + "/dist/extension.js") fail("main is " + m.main);
  const bundle = require("fs").readFileSync(main, "utf8");
  const required = new Set([...bundle.matchAll(/\brequire\(\s*([^)]*?)\s*\)/g)].map((r) => r[1]));
  for (const r of required) {
    const name = /^"([^"]*)"$/.exec(r)?.[1];
    if (name === "vscode" || (name !== undefined && builtinModules.includes(name.replace(/^node:/, "")))) continue;
    fail("the bundle requires " + (r === "" ? "something it names at run time" : r) + ", which a .vsix without node_modules lacks");
  }
  if (!bundle.includes("args: [\"--lsp\"]")) fail("the bundle does not start the server with --lsp");
' "$packed" || status=1
# The extension's own tests on what the .vsix holds: its bundle, its client.
if ! out=$(EXTENSION_ROOT=$packed ZORVAN_TAGS=$program node --test "$work/ext/test/activate.test.js" 2>&1); then
  echo "the extension's tests fail on the packaged extension:"; echo "$out" | tail -n 60; status=1
elif [ -n "$program" ] && grep -q '^# skipped [1-9]' <<<"$out"; then
  echo "a test of the packaged extension was skipped:"; grep -i 'skip' <<<"$out"; status=1
fi
[ $status = 0 ] && echo "$vsix: $(python3 -m zipfile -l "$vsix" | tail -n +2 | wc -l) files, extension tests pass before and after packing (node $(node --version))"
exit $status
