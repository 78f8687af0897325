#!/usr/bin/env bash
# A new game that says Yes to "Play tutorial?" in the real game: the tutorial's first boxes
# appear over the level, the player leaves it with L and R held together (the desktop's keys r
# and l, as the boxes' "Press L and R to quit" says), the results screen names the tutorial as
# failed, and the level map follows.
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
# R first: L alone would take the base action wherever the tank stands.
xdotool keydown r
sleep 0.1
xdotool keydown l
sleep 0.3
xdotool keyup l keyup r
sleep 2.5
shot tutorial_results
# The results screen's dark green ground instead of the level's grass.
[ "$(count_pixels "$screens/tutorial_results.bmp" 0 50 320 190 8 20 8)" -gt 40000 ] ||
  fail "the keys l and r did not leave the tutorial for the results screen"
press Return
sleep 2
shot tutorial_then_level_map 1
press BackSpace
sleep 1
press Down Down Down Return
end_game
grep -qxF "Completed loading Tutorial" "$work/out.txt" || fail "the tutorial was not loaded"
echo "tutorial journey: ok, screenshots in $screens"
