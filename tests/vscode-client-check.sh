#!/usr/bin/env bash
# The language server through Microsoft's own protocol client library, as VS
# Code drives it (tests/vscode-client/session.test.js), installed from its
# lock file in a copy of its folder. Needs node, npm and the npm registry.
# Usage: vscode-client-check.sh PROJECT_DIR SERVER [ARGUMENT...]
set -uo pipefail
src=$1/tests/vscode-client
shift
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  echo "npm or node is missing: this test installs the protocol client library from the npm registry"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src/package.json" "$src/package-lock.json" "$src/session.test.js" "$work/" || exit 1
cd "$work" || exit 1
if ! out=$(npm ci --no-audit --no-fund 2>&1); then
  echo "npm ci failed:"; echo "$out" | tail -n 20; exit 1
fi
node session.test.js "$@"
