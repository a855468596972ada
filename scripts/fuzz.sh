#!/usr/bin/env bash
# Fuzzes the template reader and checks for SECONDS (default 60) with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. Installs what
# is missing (clang and its libFuzzer runtime among it), builds zorvan_core
# and the fuzz target alone into build-fuzz/, and runs it on the seeds in
# fuzz/corpus/ and the generators' texts. New inputs it finds go to
# build-fuzz/corpus/. Exits non-zero on any crash, sanitizer report or
# place outside the text; the input that caused it is kept in build-fuzz/.
# Usage: bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

packages=(cmake ninja-build clang libclang-rt-dev qt6-base-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZORVAN_FUZZ=ON >/dev/null
cmake --build build-fuzz

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p build-fuzz/corpus
build-fuzz/fuzz/template_seeds build-fuzz/seeds >/dev/null
# -artifact_prefix keeps a crashing input in build-fuzz/, not in the top folder.
build-fuzz/fuzz/template_fuzz build-fuzz/corpus fuzz/corpus build-fuzz/seeds \
  -dict=fuzz/template.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build-fuzz/ -print_final_stats=1
