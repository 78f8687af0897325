#!/usr/bin/env bash
# A new game that says Yes to "Play tutorial?" in the real game: the tutorial's first boxes
# appear over the level, the player leaves through the pause box, the results screen names the
# tutorial as failed, and the level map follows.
set -euo pipefail
source "$(dirname "$0")/lib/journey.sh"
journey_begin "$@"

start_game
press Return Escape
shot tutorial_offered
press Return
wait_line "Completed loading Tutorial" 30
shot tutorial_welcome 2
sleep 4
shot tutorial_base_box 1
hold Up 1
shot tutorial_driving 0
press Escape Down Down Down Return
sleep 2.5
shot tutorial_results
press Return
sleep 2
shot tutorial_then_level_map 1
press BackSpace
sleep 1
press Down Down Down Return
end_game
grep -qxF "Completed loading Tutorial" "$work/out.txt" || fail "the tutorial was not loaded"
echo "tutorial journey: ok, screenshots in $screens"
