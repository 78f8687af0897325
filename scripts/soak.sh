#!/usr/bin/env bash
# make soak: matches on every built level with changing seeds, in the sanitizer build, until the
# time is up; fails on any sanitizer report, leak or inconsistency the match runner finds, and when
# a level got no play-on match in the time.
# The matches alternate: half stop as soon as one side holds every Citadel site (AI against AI,
# mostly the first minutes of a level), half play on after the decision for a fixed time, as the
# game itself does until the player quits, with the scripted player as team 0 in some of them, so
# that the late game is played too. Every level has its first play-on match before any level has a
# second match of either kind.
#   SOAK_MINUTES     wall-clock minutes to keep starting matches (default 30)
#   MATCH_MINUTES    game minutes at most of a match that stops at the decision (default 10)
#   PLAY_ON_MINUTES  game minutes of a play-on match (default 20)
#   JOBS             matches at once (default: the processors)
#   SOAK_SHORT=1     instead: one match of 5 game minutes on each level, every other one playing
#                    on (make test runs this)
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
mkdir -p "$work/results"
levels=()
for map in "$work"/game/levels/*.map; do levels+=("$(basename "$map")"); done

if [ "${SOAK_SHORT:-0}" = 1 ]; then
  deadline=0
  decided_minutes=5
  play_on_minutes=5
else
  deadline=$(( $(date +%s) + ${SOAK_MINUTES:-30} * 60 ))
  decided_minutes="${MATCH_MINUTES:-10}"
  play_on_minutes="${PLAY_ON_MINUTES:-20}"
fi

# One match: "decided" or "play-on", the level, the seed and who plays team 0 ("ai", "expert" or
# "novice"). Past the deadline it starts nothing.
play_one() {
  local kind=$1 level=$2 seed=$3 player=$4 id="$1.$2.$3"
  [ "$deadline" -eq 0 ] || [ "$(date +%s)" -lt "$deadline" ] || return 0
  local args=(--game "$work/game" --level "$level" --seed "$seed")
  if [ "$kind" = play-on ]; then args+=(--minutes "$play_on_minutes" --play-on); else args+=(--minutes "$decided_minutes"); fi
  [ "$player" = ai ] || args+=(--bot "$player")
  local out="$work/results/$id.out" err="$work/results/$id.err"
  if ! "$runner" "${args[@]}" > "$out" 2> "$err" || grep -qE "AddressSanitizer|LeakSanitizer|runtime error" "$err"; then
    {
      echo "soak: $kind $level seed $seed ($player) failed:"
      cat "$out"
      grep -A30 -E "AddressSanitizer|LeakSanitizer|runtime error|inconsistency" "$err" "$out" | head -60
    } > "$work/results/$id.failed"
    cat "$work/results/$id.failed"
  else
    echo "soak: $kind ($player): $(cat "$out")"
    touch "$work/results/$id.passed"
  fi
  rm -f "$err"
}
export -f play_one
export work runner deadline decided_minutes play_on_minutes

# The queue of matches, round by round: a play-on match on every level (the scripted player,
# expert or newcomer, on team 0 in every other one), then a match that stops at the decision on
# every level; the next round with the next seed. The workers start nothing past the deadline.
queue() {
  local rounds=1 seed i
  [ "$deadline" -eq 0 ] || rounds=100000
  for ((seed = 1; seed <= rounds; seed++)); do
    if [ "$deadline" -eq 0 ]; then
      for i in "${!levels[@]}"; do
        if ((i % 2)); then echo "play-on ${levels[$i]} $seed ai"; else echo "decided ${levels[$i]} $seed ai"; fi
      done
      continue
    fi
    for i in "${!levels[@]}"; do
      local player=ai
      if (((seed + i) % 2)); then
        if ((seed % 2)); then player=expert; else player=novice; fi
      fi
      echo "play-on ${levels[$i]} $seed $player"
    done
    for i in "${!levels[@]}"; do echo "decided ${levels[$i]} $seed ai"; done
    # Past the deadline the workers only drain the queue.
    [ "$(date +%s)" -lt "$deadline" ] || break
  done
}
queue | xargs -P "${JOBS:-$(nproc)}" -L 1 bash -c 'play_one "$@"' play_one

passed=$(find "$work/results" -name '*.passed' | wc -l)
failed=$(find "$work/results" -name '*.failed' | wc -l)
play_on_levels=$(find "$work/results" -name 'play-on.*.passed' | sed 's/.*play-on\.\(.*\.map\)\..*/\1/' | sort -u | wc -l)
echo "soak: $((passed + failed)) matches, $failed failed; play-on matches passed on $play_on_levels of ${#levels[@]} levels"
[ "$failed" -eq 0 ] || exit 1
# A soak that never reached the late game of a level has not checked it: the time was too short
# for one play-on match everywhere (the short soak plays on in every other level only).
if [ "${SOAK_SHORT:-0}" != 1 ] && [ "$play_on_levels" -lt "${#levels[@]}" ]; then
  missing=$(for level in "${levels[@]}"; do
    ls "$work/results/play-on.$level."*.passed > /dev/null 2>&1 || printf ' %s' "$level"
  done)
  echo "soak: no play-on match passed on$missing; give it more time (SOAK_MINUTES)"
  exit 1
fi
