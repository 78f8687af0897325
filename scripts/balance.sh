#!/usr/bin/env bash
# The balance table: AI-against-AI matches on every level (both sides played by the team AI,
# cheat 0), team 0 with the upgrades a player can afford on reaching that level, and how often
# each side took every Citadel site and how fast. With BOT=1 the scripted player plays team 0
# instead (cheat 0, team 0's AI off) and the table says how often and how fast it won.
#   SEEDS        seeds per level (default 40)
#   MINUTES      game minutes per match (default 30)
#   DIFFICULTY   the "Difficulty:" setting (default 0)
#   JOBS         matches run at once (default 4)
#   LEVELS       level files (default: the campaign, the tutorial and the final level)
#   BOT=1        the scripted player (the expert) instead of team 0's AI; BOT=novice the newcomer
#   REPLAYS=N    replays of the level before counted into the points (default 1)
#   UPGRADES=P,T,I,A,W  the same upgrades on every level instead
#   KEEP=DIR     keep every summary line in DIR/<level>.txt
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
runner="$root/build/tollmarsh-match"
[ -x "$runner" ] || { echo "balance: $runner is missing; run make build first"; exit 1; }
seeds="${SEEDS:-40}"
minutes="${MINUTES:-30}"
difficulty="${DIFFICULTY:-0}"
jobs="${JOBS:-4}"
bot="${BOT:-0}"
campaign=(Level_One Level_Two Level_Three Level_Four Level_Five Level_Six Level_Seven Level_Eight Level_Nine)
read -r -a levels <<< "${LEVELS:-$(printf '%s.map ' "${campaign[@]}") Tutorial.map Complete.map}"

# A player's upgrades at each point of the campaign: the first wins of the levels before plus
# one replay of the level just before (REPLAYS), spent in this order (class, level) as far as they
# reach.
# Classes: P the player's tank, T tanks, I infantry, A aircraft, W towers.
win_points=(5 5 6 7 8 9 10 11 12)
replay_points=(1 1 1 1 1 3 3 3 3)
buy_order="P1 T1 P2 A1 T2 P3 I1 W1 A2 P4 T3 I2 W2 A3 T4 I3 W3 P5 A4 I4 T5 W4 A5 I5 W5"
declare -A cost=(
  [P1]=3 [P2]=4 [P3]=4 [P4]=5 [P5]=8  [T1]=3 [T2]=4 [T3]=4 [T4]=5 [T5]=8
  [I1]=1 [I2]=2 [I3]=3 [I4]=4 [I5]=7  [A1]=2 [A2]=3 [A3]=4 [A4]=5 [A5]=7
  [W1]=2 [W2]=3 [W3]=4 [W4]=5 [W5]=7)

points_before() {  # campaign index 0-8, or 9 for the final level
  local index=$1 points=0 i
  for ((i = 0; i < index; i++)); do points=$((points + win_points[i])); done
  [ "$index" -gt 0 ] && points=$((points + ${REPLAYS:-1} * replay_points[index - 1]))
  echo "$points"
}

upgrades_for_points() {
  local left=$1 step
  declare -A level=([P]=0 [T]=0 [I]=0 [A]=0 [W]=0)
  for step in $buy_order; do
    [ "${cost[$step]}" -le "$left" ] || break
    left=$((left - cost[$step]))
    level[${step:0:1}]=${step:1}
  done
  echo "${level[P]},${level[T]},${level[I]},${level[A]},${level[W]}"
}

upgrades_for_level() {
  local level=$1 i
  if [ -n "${UPGRADES:-}" ]; then echo "$UPGRADES"; return; fi
  for i in "${!campaign[@]}"; do
    if [ "$level" = "${campaign[$i]}.map" ]; then upgrades_for_points "$(points_before "$i")"; return; fi
  done
  case "$level" in
    Complete.map) echo "5,5,5,5,5" ;;   # the final level follows the whole campaign
    *) echo "0,0,0,0,0" ;;              # the tutorial comes before it
  esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/game" "$work/game"

extra=()
case "$bot" in
  0) ;;
  1|expert) extra+=(--bot expert); bot=1 ;;
  novice) extra+=(--bot novice); bot=1 ;;
  *) echo "balance: BOT takes 1 (the expert), expert or novice"; exit 1 ;;
esac
play_one() {  # level seed upgrades
  local out="$work/$1.$2.txt"
  "$runner" --game "$work/game" --level "$1" --seed "$2" --minutes "$minutes" --cheat 0 \
    --difficulty "$difficulty" --upgrades "$3" "${extra[@]}" > "$out" 2> /dev/null || echo "exit=$?" >> "$out"
}
export -f play_one
export work runner minutes difficulty
export EXTRA="${extra[*]:-}"
for level in "${levels[@]}"; do
  upgrades=$(upgrades_for_level "$level")
  for ((seed = 1; seed <= seeds; seed++)); do echo "$level $seed $upgrades"; done
done | xargs -P "$jobs" -L 1 bash -c 'extra=($EXTRA); play_one "$@"' play_one

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) printf "%.1f", v[(NR + 1) / 2] / 60; else printf "%.1f", (v[NR / 2] + v[NR / 2 + 1]) / 120 }'; }

if [ "$bot" = 1 ]; then
  printf "%-14s %-10s %5s %6s %7s %6s %9s %13s %s\n" level upgrades won median lost median undecided "lost by death" \
    "enemy at the home Citadel: within 60 s, earliest s"
else
  printf "%-14s %-10s %8s %6s %8s %6s %9s %-11s %s\n" level upgrades "player" median "enemy" median undecided \
    "share" "buildings lost per match, player/enemy"
fi
for level in "${levels[@]}"; do
  cat "$work/$level".*.txt > "$work/all.txt" 2> /dev/null || true
  [ -n "${KEEP:-}" ] && { mkdir -p "$KEEP"; cp "$work/all.txt" "$KEEP/$level.txt"; }
  upgrades=$(upgrades_for_level "$level")
  if [ "$bot" = 1 ]; then
    won=$(grep -c ' result=won ' "$work/all.txt" || true)
    lost=$(grep -c ' result=lost ' "$work/all.txt" || true)
    deaths=$(grep -c ' reason=death ' "$work/all.txt" || true)
    won_median=$(grep ' result=won ' "$work/all.txt" | sed -n 's/.* reason=[a-z]* at=\([0-9.]*\).*/\1/p' | median)
    lost_median=$(grep ' result=lost ' "$work/all.txt" | sed -n 's/.* reason=[a-z]* at=\([0-9.]*\).*/\1/p' | median)
    # When an enemy unit first came within firing reach of a Citadel the player held at the start:
    # in how many matches that happened in the first game minute, and the earliest time it did.
    reached=$(sed -n 's/.* enemy_at_citadel=\([-0-9.]*\) .*/\1/p' "$work/all.txt" | awk '$1 >= 0')
    early=$(echo "$reached" | awk 'NF && $1 < 60' | wc -l)
    earliest=$(echo "$reached" | awk 'NF' | sort -n | head -1)
    at_home="$early, ${earliest:-never}"
    printf "%-14s %-10s %5s %6s %7s %6s %9s %13s %s\n" "${level%.map}" "$upgrades" "$won" "$won_median" "$lost" \
      "$lost_median" "$((seeds - won - lost))" "$deaths" "$at_home"
  else
    player=$(grep -c ' taken_by=player ' "$work/all.txt" || true)
    enemy=$(grep -c ' taken_by=enemy ' "$work/all.txt" || true)
    player_median=$(grep ' taken_by=player ' "$work/all.txt" | sed -n 's/.* taken_by=player at=\([0-9.]*\).*/\1/p' | median)
    enemy_median=$(grep ' taken_by=enemy ' "$work/all.txt" | sed -n 's/.* taken_by=enemy at=\([0-9.]*\).*/\1/p' | median)
    decided=$((player + enemy))
    share="-"
    [ "$decided" -gt 0 ] && share="$((100 * player / decided))/$((100 * enemy / decided))%"
    lost=$(sed -n 's/.* buildings_lost=\([0-9]*\)\/\([0-9]*\) .*/\1 \2/p' "$work/all.txt" |
      awk '{ p += $1; e += $2 } END { if (NR) printf "%.1f/%.1f", p / NR, e / NR; else print "-" }')
    printf "%-14s %-10s %8s %6s %8s %6s %9s %-11s %s\n" "${level%.map}" "$upgrades" "$player" "$player_median" "$enemy" \
      "$enemy_median" "$((seeds - decided))" "$share" "$lost"
  fi
  # The runner exits non-zero when it sees an inconsistency; such a match is worth a look.
  odd=$(grep -c '^exit=' "$work/all.txt" || true)
  [ "$odd" -gt 0 ] && echo "  $odd matches of ${level%.map} ended with an inconsistency (KEEP=DIR keeps their lines)"
done
