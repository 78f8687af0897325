#!/usr/bin/env bash
# The scripted player of the match runner wins the first three campaign levels through the
# controls alone: queued button presses for the stick, the fire buttons, the base action with its
# build menu and the deploy box. Its newcomer profile, which plays as a person new to the game
# does, wins Level One on a few seeds. It fails when a level can no longer be won that way or when
# the controls stop doing what a player expects of them.
set -euo pipefail
game_dir=$1
binary=$2
runner="$(dirname "$binary")/tollmarsh-match"
[ -x "$runner" ] || { echo "$runner is missing"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game_dir" "$work/game"

# Level, seed and the upgrades a player has on reaching it (scripts/balance.sh).
failed=0
while read -r player level seed upgrades; do
  line=$("$runner" --game "$work/game" --level "$level" --seed "$seed" --minutes 10 --cheat 0 --bot "$player" \
           --upgrades "$upgrades" 2> "$work/err.txt") || { echo "$level: the runner failed"; tail -5 "$work/err.txt"; failed=1; continue; }
  case "$line" in
    *" result=won "*" inconsistencies=0 "*) echo "$player: $level seed $seed: won" ;;
    *) echo "$player: $level seed $seed: not won: $line"; failed=1 ;;
  esac
done <<'CASES'
expert Level_One.map 1 0,0,0,0,0
expert Level_Two.map 2 1,1,0,0,0
expert Level_Three.map 3 2,1,0,0,0
novice Level_One.map 1 0,0,0,0,0
novice Level_One.map 2 0,0,0,0,0
novice Level_One.map 3 0,0,0,0,0
CASES
exit $failed
