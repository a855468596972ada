#!/usr/bin/env bash
# Start-up on the offscreen platform, in rounds: the program, the fair floor
# (the same seven tab captions, a label and a status bar text in the
# program's font), the text floor (the fair floor with every text the
# program's first frame shows, as labels at their places), the glyph floor
# (the same texts drawn by one widget with one painter) and the bare
# floor (seven empty tabs). Prints medians of the time to the window's first
# update request (built and laid out, nothing painted yet) and to the end
# of its first painted frame, the ratios against the floors, and peak memory.
# Usage: bash bench/startup.sh [rounds]   (default 15; run from the top
# folder after a build)
set -euo pipefail
rounds=${1:-15}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
app=build/bench/bench-startup floor=build/bench/bench-floor
texts=$(mktemp)
trap 'rm -f "$texts"' EXIT
"$app" texts >"$texts" 2>/dev/null
declare -a au ap am fu fp fm tp gp bp
for ((i = 0; i < rounds; i++)); do
  read -r u p m < <("$app" app 2>/dev/null); au+=("$u"); ap+=("$p"); am+=("$m")
  read -r u p m < <("$floor" floor 2>/dev/null); fu+=("$u"); fp+=("$p"); fm+=("$m")
  read -r _ p _ < <("$floor" text "$texts" 2>/dev/null); tp+=("$p")
  read -r _ p _ < <("$floor" glyphs "$texts" 2>/dev/null); gp+=("$p")
  read -r _ p _ < <("$floor" bare 2>/dev/null); bp+=("$p")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
awk -v n="$rounds" -v au="$(median "${au[@]}")" -v fu="$(median "${fu[@]}")" \
    -v ap="$(median "${ap[@]}")" -v fp="$(median "${fp[@]}")" -v tp="$(median "${tp[@]}")" -v gp="$(median "${gp[@]}")" \
    -v bp="$(median "${bp[@]}")" -v am="$(median "${am[@]}")" -v fm="$(median "${fm[@]}")" 'BEGIN {
  printf "OFFSCREEN to the first update request (built, nothing painted), median of %d: zorvan-tags %.1f ms, fair floor %.1f ms, ratio %.2f (target <= 1.25)\n", n, au, fu, au/fu
  printf "OFFSCREEN to the end of the first painted frame, median of %d: zorvan-tags %.1f ms, fair floor %.1f ms, text floor %.1f ms, glyph floor %.1f ms, bare floor %.1f ms; ratio %.2f against the fair floor (target <= 1.25), %.2f against the text floor; the glyph floor alone %.2f times the fair floor\n", n, ap, fp, tp, gp, bp, ap/fp, ap/tp, gp/fp
  printf "OFFSCREEN peak resident at that frame: zorvan-tags %.1f MB, fair floor %.1f MB, difference %.1f MB (target <= 12 MB)\n", am/1024, fm/1024, (am-fm)/1024 }'
