#!/usr/bin/env bash
# The scripted player of the match runner wins the first three campaign levels through the
# controls alone: queued button presses for the stick, the fire buttons, the base action with its
# build menu and the deploy box. Its newcomer profile, which plays as a person new to the game
# does, wins Level One on a few seeds and Levels Two and Three on one each (the first seeds, as
# they come: the balance table has it win 35 to 40 of 40 there). On Level Five two seeds where it
# once stood pressing L for a repair that never came must end decided. It fails when a level can no longer be won that way or
# when the controls stop doing what a player expects of them.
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
while read -r expect player level seed upgrades; do
  line=$("$runner" --game "$work/game" --level "$level" --seed "$seed" --minutes 30 --cheat 0 --bot "$player" \
           --upgrades "$upgrades" 2> "$work/err.txt") || { echo "$level: the runner failed"; tail -5 "$work/err.txt"; failed=1; continue; }
  case "$expect:$line" in
    won:*" result=won "*" inconsistencies=0 "*) echo "$player: $level seed $seed: won" ;;
    decided:*" result=none "*) echo "$player: $level seed $seed: undecided after 30 game minutes: $line"; failed=1 ;;
    decided:*" inconsistencies=0 "*) echo "$player: $level seed $seed: decided" ;;
    *) echo "$player: $level seed $seed: not $expect: $line"; failed=1 ;;
  esac
done <<'CASES'
won expert Level_One.map 1 0,0,0,0,0
won expert Level_Two.map 2 1,1,0,0,0
won expert Level_Three.map 3 2,1,0,0,0
won novice Level_One.map 1 0,0,0,0,0
won novice Level_One.map 2 0,0,0,0,0
won novice Level_One.map 3 0,0,0,0,0
won novice Level_Two.map 1 1,1,0,0,0
won novice Level_Three.map 1 2,1,0,0,0
decided expert Level_Five.map 1012 3,2,1,1,1
decided expert Level_Five.map 1013 3,2,1,1,1
CASES
exit $failed
