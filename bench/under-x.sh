#!/usr/bin/env bash
# Run by run.sh inside Xvfb: start-up to the mapped window and peak memory.
set -euo pipefail
runs=$1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# One run: prints "<ms to mapped window> <peak resident kB>".
measure() {
  local program=$1 title=$2
  local t0 t1 pid hwm
  t0=$(date +%s%N)
  $program >/dev/null 2>>"${BENCH_LOG:-/dev/null}" &
  pid=$!
  # xdotool's own --sync waits in half-second steps; poll finer than that.
  local tries=0
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    sleep 0.01
    if ((++tries > 1000)); then echo "no window of $program appeared" >&2; kill $pid; return 1; fi
  done
  t1=$(date +%s%N)
  sleep 0.3  # let the first paint finish before reading the peak
  hwm=$(awk '/VmHWM/ {print $2}' /proc/$pid/status)
  kill $pid; wait $pid 2>/dev/null || true
  echo "$(( (t1 - t0) / 1000 )) $hwm"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

app_t=(); bare_t=(); app_m=(); bare_m=(); fair_t=(); fair_m=()
for ((i = 0; i < runs; i++)); do
  read -r t m < <(measure build/zorvan-tags "Zorvan")
  app_t+=("$t"); app_m+=("$m")
  read -r t m < <(measure "build/bench/bench-floor bare --stay" "Bare benchmark window")
  bare_t+=("$t"); bare_m+=("$m")
  read -r t m < <(measure "build/bench/bench-floor floor --stay" "Fair benchmark window")
  fair_t+=("$t"); fair_m+=("$m")
done
at=$(printf '%s\n' "${app_t[@]}" | median); bt=$(printf '%s\n' "${bare_t[@]}" | median)
am=$(printf '%s\n' "${app_m[@]}" | median); bm=$(printf '%s\n' "${bare_m[@]}" | median)
ft=$(printf '%s\n' "${fair_t[@]}" | median); fm=$(printf '%s\n' "${fair_m[@]}" | median)

echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), Qt $(dpkg-query -W -f='${Version}' libqt6core6)"
awk -v a="$at" -v b="$bt" -v f="$ft" -v n="$runs" 'BEGIN {
  printf "START-UP  median of %d runs to the mapped window: zorvan-tags %.1f ms, fair floor %.1f ms, bare window %.1f ms, ratio %.2f against the fair floor (target <= 1.25)\n", n, a/1000, f/1000, b/1000, a/f }'
awk -v a="$am" -v b="$bm" -v f="$fm" 'BEGIN {
  printf "MEMORY    peak resident: zorvan-tags %.1f MB, fair floor %.1f MB, bare window %.1f MB, difference %.1f MB against the fair floor (target <= 12 MB)\n", a/1024, f/1024, b/1024, (a-f)/1024 }'
# Publish: one run's clicks vary with the machine's mood more than the
# programs do; the median over five runs of each run's medians.
pubs=()
for ((i = 0; i < 5; i++)); do
  out=$(build/bench/bench-publish 2>/dev/null)
  ((i == 0)) && grep -v '^PUBLISH' <<<"$out"
  pubs+=("$(grep '^PUBLISH' <<<"$out")")
done
printf '%s\n' "${pubs[@]}" | awk '
  { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    app[NR] = v["median"] + 0; floor[NR] = v["floor"] + 0; chars = v["longest"] }
  function med(a, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } return a[int((n + 1) / 2)] }
  END { a = med(app, NR); f = med(floor, NR)
        printf "PUBLISH   %s chars, median of %d runs (each the median of 41 clicks): zorvan-tags %.3f ms, floor %.3f ms, ratio %.2f (target <= 1.25)\n", chars, NR, a, f, a / f }'
build/bench/bench-fields 2>/dev/null | sed 's/^FIELDS /FIELDS    /'
