#!/usr/bin/env bash
# Builds the engine and the command line for another platform, without Qt,
# after installing what is missing:
#   windows  build-windows/zorvan-tags.exe: one program for Windows x86-64
#            (mingw-w64, linked statically), and a Wine prefix beside it,
#            build-windows/wine, to run it in.
#   wasm     build-wasm/zorvan-tags.js (+ .wasm): the command line, run by
#            Node; build-wasm/zorvan-engine.js (+ .wasm): the module for
#            JavaScript, in Node, a page or a web worker.
# scripts/test.sh --cross runs both, then tests the programs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

# The DLLs Windows itself provides; the program may import these and no other.
readonly WINDOWS_DLLS="kernel32 msvcrt ucrtbase advapi32 user32 shell32 ws2_32 bcrypt ntdll"

cross_windows() {
  install_missing cmake ninja-build g++-mingw-w64-x86-64-posix nlohmann-json3-dev wine wine64
  cmake --no-warn-unused-cli -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAN_ENGINE_ONLY=ON \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
  cmake --build build-windows --target zorvan-tags
  local dll bad=()
  for dll in $(x86_64-w64-mingw32-objdump -p build-windows/zorvan-tags.exe | sed -n 's/^\s*DLL Name: //p'); do
    dll=${dll,,}
    [[ " $WINDOWS_DLLS " == *" ${dll%.dll} "* || $dll == api-ms-win-* ]] || bad+=("$dll")
  done
  if ((${#bad[@]})); then
    echo "build-windows/zorvan-tags.exe needs DLLs Windows does not have: ${bad[*]}" >&2
    return 1
  fi
  # The first start of a Wine prefix takes a while; it is made once, here,
  # without the .NET and HTML engines Wine would offer to install.
  export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
  fi
}

cross_wasm() {
  install_missing cmake ninja-build emscripten nlohmann-json3-dev $(command -v node >/dev/null || echo nodejs)
  cmake --no-warn-unused-cli -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAN_ENGINE_ONLY=ON \
    -DCMAKE_TOOLCHAIN_FILE=cmake/wasm.cmake >/dev/null
  cmake --build build-wasm --target zorvan-tags zorvan-engine
}

case "${1:-}" in
  windows) cross_windows ;;
  wasm) cross_wasm ;;
  *) echo "usage: $0 windows|wasm" >&2; exit 2 ;;
esac
