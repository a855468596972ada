#!/usr/bin/env bash
# Fails when a file under core/ reaches a header of Qt Gui or Qt Widgets,
# directly or through another header, or a header of gui/: the core links
# Qt Core only, and nothing of the core depends on the widgets over it.
# Usage: core-includes.sh COMPILER SOURCE_DIR QTCORE_INCLUDE_DIRS (colon-separated)
set -uo pipefail
cxx=$1 src=$2 dirs=$3
flags=(-std=c++20 -M -I"$src")
IFS=: read -ra inc <<<"$dirs"
for d in "${inc[@]}"; do flags+=(-isystem "$d"); done
# Qt's umbrella folder holds QtGui/ and QtWidgets/ too: a header named
# <QtGui/QImage> would be found there and must be caught in the list.
faults=0 files=0
while IFS= read -r -d '' f; do
  files=$((files + 1))
  if ! deps=$("$cxx" "${flags[@]}" -x c++ "$f" 2>&1); then
    echo "$f: does not compile against Qt Core alone:"
    printf '%s\n' "$deps" | grep -m3 -E 'error|fatal' | sed 's/^/    /'
    faults=$((faults + 1))
    continue
  fi
  bad=$(printf '%s\n' "$deps" | tr ' \\' '\n\n' | grep -E "/Qt(Gui|Widgets|OpenGL|PrintSupport)/|^$src/gui/" | sort -u)
  if [ -n "$bad" ]; then
    echo "$f: reaches headers outside Qt Core and core/:"
    printf '    %s\n' $bad | head -5
    faults=$((faults + 1))
  fi
done < <(find "$src/core" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
[ "$files" -gt 0 ] || { echo "no files under $src/core"; exit 1; }
echo "$files files under core/ checked, $faults reach beyond Qt Core"
[ "$faults" -eq 0 ]
