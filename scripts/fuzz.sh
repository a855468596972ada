#!/usr/bin/env bash
# Fuzzes with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: the template reader and checks (target
# "template", fuzz/template_fuzz.cpp) and the language server's framing and
# message handling (target "lsp", fuzz/lsp_fuzz.cpp), each for SECONDS
# (default 60), both by default. Installs what is missing (clang and its
# libFuzzer runtime among it), builds zorvan_core and the fuzz targets alone
# into build-fuzz/, and runs each on its seeds: fuzz/corpus/ and the
# generators' texts for the template target, fuzz/lsp-corpus/ for the
# language server. New inputs they find go to build-fuzz/corpus/ and
# build-fuzz/lsp-corpus/. Exits non-zero on any crash, sanitizer report or
# failed check of either target; the input that caused it is kept in
# build-fuzz/ (lsp- before its name for the language server).
# Usage: bash scripts/fuzz.sh [SECONDS] [template|lsp|both]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
target=${2:-both}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS] [template|lsp|both]" >&2; exit 2 ;;
esac
case "$target" in
  template | lsp | both) ;;
  *) echo "usage: $0 [SECONDS] [template|lsp|both]" >&2; exit 2 ;;
esac

packages=(cmake ninja-build clang libclang-rt-dev qt6-base-dev)
source scripts/packages.sh
install_missing "${packages[@]}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZORVAN_FUZZ=ON >/dev/null
cmake --build build-fuzz

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
if [ "$target" != lsp ]; then
  mkdir -p build-fuzz/corpus
  build-fuzz/fuzz/template_seeds build-fuzz/seeds >/dev/null
  # -artifact_prefix keeps a crashing input in build-fuzz/, not in the top folder.
  build-fuzz/fuzz/template_fuzz build-fuzz/corpus fuzz/corpus build-fuzz/seeds \
    -dict=fuzz/template.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 || status=1
fi
if [ "$target" != template ]; then
  mkdir -p build-fuzz/lsp-corpus
  build-fuzz/fuzz/lsp_fuzz build-fuzz/lsp-corpus fuzz/lsp-corpus \
    -dict=fuzz/lsp.dict -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/lsp- -print_final_stats=1 || status=1
fi
exit "$status"
