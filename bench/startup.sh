#!/usr/bin/env bash
# Start-up to the first painted frame on the offscreen platform, in pairs:
# the program, then the fair floor (the same seven tab captions, a label and
# a status bar text in the program's font) and the bare floor (seven empty
# tabs). Prints medians and the ratio against the fair floor.
# Usage: bash bench/startup.sh [pairs]   (default 15; run from the top folder
# after a build)
set -euo pipefail
pairs=${1:-15}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
probe=build/bench/bench-startup
app=(); fair=(); bare=(); app_m=(); fair_m=()
for ((i = 0; i < pairs; i++)); do
  read -r t m < <("$probe" app 2>/dev/null); app+=("$t"); app_m+=("$m")
  read -r t m < <(build/bench/bench-floor floor 2>/dev/null); fair+=("$t"); fair_m+=("$m")
  read -r t _ < <(build/bench/bench-floor bare 2>/dev/null); bare+=("$t")
done
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
a=$(printf '%s\n' "${app[@]}" | median); f=$(printf '%s\n' "${fair[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
am=$(printf '%s\n' "${app_m[@]}" | median); fm=$(printf '%s\n' "${fair_m[@]}" | median)
awk -v a="$a" -v f="$f" -v b="$b" -v n="$pairs" -v am="$am" -v fm="$fm" 'BEGIN {
  printf "OFFSCREEN first painted frame, median of %d: zorvan-tags %.1f ms, fair floor %.1f ms, bare floor %.1f ms, ratio %.2f against the fair floor (target <= 1.25)\n", n, a, f, b, a/f
  printf "OFFSCREEN peak resident at that frame: zorvan-tags %.1f MB, fair floor %.1f MB, difference %.1f MB (target <= 12 MB)\n", am/1024, fm/1024, (am-fm)/1024 }'
