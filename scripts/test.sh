#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, no display needed).
#   --sanitize  the same tests on a Debug build (Q_ASSERT on) with
#               AddressSanitizer, leak detection included, and
#               UndefinedBehaviorSanitizer, halting on the first error;
#               built into build-sanitize/.
#   --cross     the Windows and WebAssembly builds (scripts/cross.sh): the
#               process tests run each, under Wine and under Node, then
#               tests/cross-compare.sh compares the three builds' output.
set -euo pipefail
sanitize=false
cross=false
case "${1:-}" in
  "") ;;
  --sanitize) sanitize=true ;;
  --cross) cross=true ;;
  *) echo "usage: $0 [--sanitize|--cross]" >&2; exit 2 ;;
esac
# The packaging checks need the validators, dpkg-shlibdeps and lintian; the
# manual page is rendered with man; the site stylesheet is checked by two CSS
# parsers; the language server is tried in Neovim and in Emacs with Eglot.
EXTRA_PACKAGES="desktop-file-utils appstream dpkg-dev file lintian man-db python3-tinycss2 python3-cssutils clang-format pre-commit git neovim emacs-nox elpa-eglot"
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
if $cross; then
  bash scripts/cross.sh windows
  bash scripts/cross.sh wasm
  # Wine reads arguments and file names in the locale's encoding.
  export LC_ALL=C.UTF-8 WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  status=0
  for build in "wine build-windows/zorvan-tags.exe" "node build-wasm/zorvan-tags.js"; do
    read -r runner program <<<"$build"
    echo "The process tests, zorvan-tags run as $runner $program"
    ZORVAN_TAGS_RUNNER=$runner ZORVAN_TAGS_PROGRAM="$PWD/$program" \
      ctest --test-dir build --output-on-failure -R '^(tst_cli|tst_check_cli|tst_lsp|neovim_lsp)$' || status=1
  done
  bash tests/cross-compare.sh || status=1
  exit $status
fi
if ! $sanitize; then
  cd build
  exec ctest --output-on-failure --timeout 300
fi

# Set for the build too: it runs the kit packer it has just built.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-sanitize --parallel "$(nproc)"
cd build-sanitize
exec ctest --output-on-failure --timeout 600
