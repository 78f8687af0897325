#!/usr/bin/env bash
# make bench: instruction counts of start-up, level loads, frames and shutdown (callgrind), the
# windowed presentation, and the peak heap of a start-up plus a match (massif), as one table.
# Counts, not seconds: the same binary and inputs give the same figures on a busy machine.
#   BENCH_WARMUP   game seconds played unmeasured before a level's frames are measured (0)
#   BENCH_WINDOW   game seconds of frames measured one by one on every level (120)
#   BENCH_MINUTES  game minutes of the massif match on the largest level (10)
#   BENCH_LEVELS   level files to measure (default: every built level)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
warmup="${BENCH_WARMUP:-0}"
window="${BENCH_WINDOW:-120}"
minutes="${BENCH_MINUTES:-10}"

command -v valgrind >/dev/null || { echo "bench: valgrind is needed (apt-get install valgrind)"; exit 1; }
[ -x "$build/tollmarsh-bench" ] || { echo "bench: $build/tollmarsh-bench is missing (valgrind's headers were not there at build time)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/game" "$work/game"
if [ -n "${BENCH_LEVELS:-}" ]; then
  levels=($BENCH_LEVELS)
else
  levels=()
  for map in "$work"/game/levels/*.map; do levels+=("$(basename "$map")"); done
fi
level_args=()
for level in "${levels[@]}"; do level_args+=(--level "$level"); done
[ -f "$work/game/levels/Complete.map" ] && level_args+=(--final-scene)

echo "bench: measuring ${#levels[@]} levels (${warmup} s unmeasured, then ${window} s frame by frame) under callgrind..."
valgrind --tool=callgrind --instr-atstart=no --dump-line=no --dump-instr=no \
  --callgrind-out-file="$work/cg.out" \
  "$build/tollmarsh-bench" --game "$work/game" --dump "$work/cg.out" --warmup "$warmup" --window "$window" \
  "${level_args[@]}" > "$work/report.txt" 2> "$work/bench.log" || { tail -20 "$work/bench.log"; exit 1; }
valgrind --tool=callgrind --instr-atstart=no --dump-line=no --dump-instr=no \
  --callgrind-out-file="$work/cgp.out" \
  "$build/tollmarsh-bench" --present-only --dump "$work/cgp.out" >> "$work/report.txt" 2>> "$work/bench.log" || true

largest=$(for level in "${levels[@]}"; do
  size=$(awk '/^Level_Size:/ { print $2 * $3; exit }' "$work/game/levels/$level")
  echo "${size:-0} $level"; done | sort -n | tail -1 | cut -d' ' -f2)
echo "bench: peak heap of start-up plus ${minutes} game minutes of $largest under massif..."
valgrind --tool=massif --massif-out-file="$work/massif.out" \
  "$build/tollmarsh-match" --game "$work/game" --level "$largest" --minutes "$minutes" > /dev/null 2> "$work/massif.log" || true
peak=$(awk -F= '/^mem_heap_B=/ { heap = $2 } /^mem_heap_extra_B=/ { if (heap + $2 > peak) peak = heap + $2 } END { print peak + 0 }' "$work/massif.out")

report="$work/report.txt"
mi() { awk -v n="$1" 'BEGIN { printf "%.2f M", n / 1e6 }'; }
get() { awk -v key="$1" '$1 == key { print $2 }' "$report"; }

# Mean, 99th percentile and maximum of the frames measured on one level, and the game second of
# the heaviest.
frame_row() {
  awk -v l="$1" '$1 == "frame" && $2 == l { print $4, $3 }' "$report" | sort -n > "$work/frames.txt"
  local count mean p99 max at
  count=$(wc -l < "$work/frames.txt")
  [ "$count" -gt 0 ] || return 0
  mean=$(awk '{ s += $1 } END { print s / NR }' "$work/frames.txt")
  p99=$(awk -v n="$count" 'NR == int(n * 0.99 + 0.999999) { print $1 }' "$work/frames.txt")
  read -r max at < <(tail -1 "$work/frames.txt")
  printf "%-28s %14s %14s %14s %14s %s\n" "$2" "" "$(mi "$mean")" "$(mi "$p99")" "$(mi "$max")" \
    "$(awk -v s="$at" 'BEGIN { printf "%.1f s", s }')"
}

echo
printf "%-28s %14s %14s %14s %14s %s\n" "what" "instructions" "mean" "99th pct" "max" "heaviest at"
printf "%-28s %14s\n" "start-up to the menu" "$(mi "$(get startup)")"
printf "%-28s %14s\n" "shutdown" "$(mi "$(get shutdown)")"
printf "%-28s %14s\n" "presentation (window)" "$(mi "$(get present)")"
for level in "${levels[@]}"; do
  load=$(awk -v l="$level" '$1 == "load" && $2 == l { print $3 }' "$report")
  down=$(awk -v l="$level" '$1 == "teardown" && $2 == l { print $3 }' "$report")
  if [ -z "$load" ]; then printf "%-28s %14s\n" "$level" "failed to load"; continue; fi
  printf "%-28s %14s\n" "load $level" "$(mi "$load")"
  printf "%-28s %14s\n" "teardown $level" "$(mi "$down")"
  frame_row "$level" "frames $level"
done
frame_row Complete-waves "final level to wave 40"
printf "%-28s %14s\n" "peak heap, $largest" "$(awk -v b="$peak" 'BEGIN { printf "%.1f MB", b / 1048576 }')"
echo
echo "goals: frame at most 1.00 M, start-up at most 30 M, level load at most 2 M, peak heap at most 16 MB"

# Timings of hot spots (Google Benchmark), when it was there at build time.
if [ -x "$build/tollmarsh-microbench" ]; then
  echo
  echo "bench: micro-benchmarks (wall time on this machine: compare runs of one machine only)"
  "$build/tollmarsh-microbench" --game "$work/game" --benchmark_min_time=0.2
fi
