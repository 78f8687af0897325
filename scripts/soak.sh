#!/usr/bin/env bash
# make soak: AI-against-AI matches on every built level with changing seeds, in the sanitizer
# build, until the time is up; fails on any sanitizer report, leak or inconsistency the match
# runner finds.
#   SOAK_MINUTES   wall-clock minutes to keep playing (default 30)
#   MATCH_MINUTES  game minutes of each match (default 10)
#   SOAK_SHORT=1   instead: one match of 5 game minutes on each level (make test runs this)
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
runner="$root/build-asan/tollmarsh-match"
[ -x "$runner" ] || { echo "soak: $runner is missing; run make build-asan first"; exit 1; }
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/game" "$work/game"
levels=()
for map in "$work"/game/levels/*.map; do levels+=("$(basename "$map")"); done

if [ "${SOAK_SHORT:-0}" = 1 ]; then
  deadline=0
  match_minutes=5
else
  deadline=$(( $(date +%s) + ${SOAK_MINUTES:-30} * 60 ))
  match_minutes="${MATCH_MINUTES:-10}"
fi

matches=0
failed=0
seed=1
while :; do
  for level in "${levels[@]}"; do
    if ! "$runner" --game "$work/game" --level "$level" --seed "$seed" --minutes "$match_minutes" \
         > "$work/out.txt" 2> "$work/err.txt" || grep -qE "AddressSanitizer|LeakSanitizer|runtime error" "$work/err.txt"; then
      echo "soak: $level seed $seed failed:"
      cat "$work/out.txt"
      grep -A30 -E "AddressSanitizer|LeakSanitizer|runtime error|inconsistency" "$work/err.txt" "$work/out.txt" | head -60
      failed=$((failed + 1))
    else
      echo "soak: $(cat "$work/out.txt")"
    fi
    matches=$((matches + 1))
    [ "$deadline" -eq 0 ] || [ "$(date +%s)" -lt "$deadline" ] || break 2
  done
  [ "$deadline" -ne 0 ] || break
  seed=$((seed + 1))
done
echo "soak: $matches matches, $failed failed"
[ "$failed" -eq 0 ]
