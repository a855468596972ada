#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing, then
# configures and builds into ./build. Sourced by the other scripts. The
# engine (core/) needs only a C++20 compiler and the header-only JSON library.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# npm fetches jQuery for the resource kits at build time, and the VS Code
# extension's test its tools; Debian's npm brings Node.js 18, which is enough
# for both. A Node.js install that brings its own npm is left alone.
packages=(cmake ninja-build g++ qt6-base-dev nlohmann-json3-dev fonts-wqy-microhei
          $(command -v npm >/dev/null || echo npm) ${EXTRA_PACKAGES:-})
source scripts/packages.sh
install_missing "${packages[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
