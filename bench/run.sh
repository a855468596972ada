#!/usr/bin/env bash
# Start-up, memory and publish figures of zorvan-tags against a bare Qt
# window and the fair floor, offscreen and under Xvfb, and the page switches,
# clicks and keystrokes with every field at its limit, the template checker
# over a generated tree against reading it, how the checker's time grows
# with its input for every construct of the language, and the language server's
# completion, hover and diagnostics against a floor server and the checker.
# Prints medians, percentiles and ratios.
set -euo pipefail
EXTRA_PACKAGES="xvfb xauth xdotool"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"
runs=${RUNS:-20}
bash bench/startup.sh 15
build/bench/bench-check 5
build/bench/bench-growth
# With the WebAssembly build there (bash scripts/cross.sh wasm), its server too.
build/bench/bench-lsp 1000 $([ -f build-wasm/zorvan-tags.js ] && echo --wasm build-wasm/zorvan-tags.js)
exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash bench/under-x.sh "$runs"
