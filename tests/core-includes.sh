#!/usr/bin/env bash
# Fails when a file under core/ does not compile with a plain C++20 compiler
# and no Qt include path, or reaches a header of Qt or of gui/, directly or
# through another header: the engine is standard C++ and builds where there
# is no Qt at all (the Windows and WebAssembly programs). Each header is
# compiled on its own too, so that it holds the includes it needs.
#
# Usage: core-includes.sh COMPILER SOURCE_DIR [INCLUDE_DIRS [DEFINITIONS]]
#   INCLUDE_DIRS and DEFINITIONS as the engine's target is compiled with
#   them, separated by ';' (its JSON library, ZORVAN_THREADS, the version).
# core-includes.sh --self-check COMPILER: runs the check over a small tree
#   with known faults and over a clean one, and fails unless the first
#   fails naming each fault and the second passes.
set -uo pipefail

# Qt's headers, wherever a compiler finds them.
qt='/(qt5|qt6|Qt[A-Z][A-Za-z]*)/'

# Reads the header tree that -H prints (one dot a level) and names the first
# header of Qt or of src/gui/ in it, with the headers of ours that led there.
first_forbidden() {
  awk -v src="$1/" -v qt="$qt" '
    /^\.+ / {
      d = index($0, " ") - 1
      path = substr($0, d + 2)
      stack[d] = path
      ours = substr(path, 1, length(src)) == src
      if (ours ? substr(path, length(src) + 1, 4) == "gui/" : path ~ qt) {
        print "reaches " (ours ? substr(path, length(src) + 1) : path)
        for (i = 1; i < d; i++)
          if (substr(stack[i], 1, length(src)) == src) print "    through " substr(stack[i], length(src) + 1)
        exit
      }
    }'
}

check() {
  local cxx=$1 src dirs=${3:-} defs=${4:-}
  src=$(cd "$2" && pwd) || return 2
  local flags=(-std=c++20 -fsyntax-only -H -I"$src")
  local d
  IFS=';' read -ra inc <<<"$dirs"
  for d in "${inc[@]}"; do
    # The compiler's own folders stay where it searches them: given again
    # with -isystem, they would break the C library's #include_next.
    case $d in "" | "$src" | /usr/include | /usr/local/include) continue ;; esac
    if [[ "$d/" =~ $qt ]]; then
      echo "the engine's include path holds $d"
      return 1
    fi
    flags+=(-isystem "$d")
  done
  IFS=';' read -ra def <<<"$defs"
  for d in "${def[@]}"; do [ -n "$d" ] && flags+=("-D$d"); done

  local out
  out=$(mktemp -d) || return 2
  # One compiler a core; each file's verdict lands in a file of its own.
  local files=0 jobs=0 f
  while IFS= read -r -d '' f; do
    files=$((files + 1))
    (
      rel=${f#"$src"/}
      if ! log=$("$cxx" "${flags[@]}" -x c++ "$f" 2>&1); then
        {
          echo "$rel: does not compile without Qt:"
          printf '%s\n' "$log" | grep -v '^\.\+ ' | grep -m6 -E 'included from|error' | sed "s|$src/||g; s/^/    /"
        } >"$out/$files"
        exit
      fi
      bad=$(printf '%s\n' "$log" | first_forbidden "$src")
      [ -z "$bad" ] || printf '%s: %s\n' "$rel" "$bad" >"$out/$files"
    ) &
    jobs=$((jobs + 1))
    if [ "$jobs" -ge "$(nproc)" ]; then
      wait -n
      jobs=$((jobs - 1))
    fi
  done < <(find "$src/core" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
  wait
  local faults
  faults=$(find "$out" -type f | wc -l)
  find "$out" -type f -print0 | sort -zn | xargs -0r cat
  rm -rf "$out"
  [ "$files" -gt 0 ] || { echo "no files under $src/core"; return 1; }
  echo "$files files under core/ compiled without Qt, $faults at fault"
  [ "$faults" -eq 0 ]
}

self_check() {
  local cxx=$1
  tree=$(mktemp -d) || exit 2
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/clean/core" "$tree/faulty/core" "$tree/faulty/gui"
  printf '#pragma once\n#include <string>\ninline std::string word() { return "a"; }\n' >"$tree/clean/core/plain.h"
  printf '#include "core/plain.h"\nint size() { return int(word().size()); }\n' >"$tree/clean/core/plain.cpp"
  cp "$tree/clean/core/"* "$tree/faulty/core/"
  printf '#include <QString>\nint n() { return 1; }\n' >"$tree/faulty/core/direct.cpp"
  printf '#pragma once\n#include <QString>\n' >"$tree/faulty/core/qtheader.h"
  printf '#include "core/plain.h"\n#include "core/qtheader.h"\nint m() { return 2; }\n' >"$tree/faulty/core/uses.cpp"
  printf '#pragma once\ninline int shown() { return 3; }\n' >"$tree/faulty/gui/shown.h"
  printf '#include "gui/shown.h"\nint k() { return shown(); }\n' >"$tree/faulty/core/window.cpp"
  printf '#pragma once\n#include "gui/shown.h"\n' >"$tree/faulty/core/viawindow.h"
  printf '#include "core/plain.h"\n#include "core/viawindow.h"\nint j() { return shown(); }\n' \
    >"$tree/faulty/core/viauser.cpp"

  local failed=0 said
  said=$(check "$cxx" "$tree/clean")
  if [ $? -ne 0 ]; then
    echo "a clean tree was refused:"
    printf '%s\n' "$said"
    failed=1
  fi
  said=$(check "$cxx" "$tree/faulty")
  if [ $? -eq 0 ]; then
    echo "a tree with faults passed"
    failed=1
  fi
  local expect
  for expect in "core/direct.cpp: does not compile without Qt" "core/qtheader.h: does not compile without Qt" \
    "core/uses.cpp: does not compile without Qt" "QString: No such file" "included from core/uses.cpp" \
    "core/window.cpp: reaches gui/shown.h" \
    "core/viauser.cpp: reaches gui/shown.h"$'\n'"    through core/viawindow.h" \
    "8 files under core/ compiled without Qt, 6 at fault"; do
    if [[ "$said" != *"$expect"* ]]; then
      echo "the report lacks: $expect"
      failed=1
    fi
  done
  if grep -q "core/plain" <<<"$said"; then
    echo "the report blames a clean file"
    failed=1
  fi
  [ "$failed" -eq 0 ] || { printf 'the report was:\n%s\n' "$said"; exit 1; }
  echo "the check finds a Qt header included directly and through a header of ours, and a header of gui/"
}

if [ "${1:-}" = --self-check ]; then
  self_check "$2"
else
  check "$@"
fi
