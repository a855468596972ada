#!/usr/bin/env bash
# Fails on any source file of ours that clang-format, with the project's
# .clang-format, would change; names each and shows the first changes.
# Usage: format-check.sh SOURCE_DIR
set -uo pipefail
src=$1
cd "$src" || exit 2
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
[ -f .clang-format ] || { echo "no .clang-format in $src"; exit 1; }
faults=0 files=0
while IFS= read -r -d '' f; do
  files=$((files + 1))
  if ! changes=$(clang-format --style=file "$f" | diff -u "$f" -); then
    echo "$f would change:"
    printf '%s\n' "$changes" | sed -n '3,12p' | sed 's/^/    /'
    faults=$((faults + 1))
  fi
done < <(find app core gui tests tools bench fuzz wasm -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null | sort -z)
echo "$files files checked with $(clang-format --version | head -1), $faults not formatted"
[ "$files" -gt 0 ] && [ "$faults" -eq 0 ]
