#!/usr/bin/env bash
# Builds, then renders every page of the window to build/pictures/*.png;
# with --scale FACTOR (as QT_SCALE_FACTOR, e.g. 1.5 or 2) to
# build/pictures/scale-FACTOR/*.png.
set -euo pipefail
scale=""
if [ "${1:-}" = "--scale" ]; then
  scale=${2:?--scale wants a factor, e.g. 2}
fi
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
if [ -n "$scale" ]; then
  build/zorvan-pictures --scale "$scale" "build/pictures/scale-$scale"
else
  build/zorvan-pictures build/pictures
fi
