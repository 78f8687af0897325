#!/usr/bin/env bash
# The screens around the campaign in the real game, driven by keys: a saved profile with points is
# loaded; the options screen with the controls help (both pages) and the high scores; a setting
# changed there that is in "config.txt" after Exit; the upgrade menu and a purchase from the
# points, saved. A second session with the debug setting on opens the debug options instead.
set -euo pipefail
source "$(dirname "$0")/lib/journey.sh"
journey_begin "$@"

# A player who won Level One once: 10 points, nothing bought yet.
mkdir -p save
printf 'UPG\n10\n0\n0\n0\n0\n0\n1\n40\n3\n1\n0\n100\n1\n' > save/UPG.sav
{ printf '1 1\n1\n1\n'; for _ in $(seq 9); do printf '0\n0\n0\n'; done; } > save/UPGMain_Campaign.cap

start_game
press Down Return
shot load_prepared 1
press Return Return
sleep 1
press Down Return
shot options 1
press Return
shot controls_ingame
press Right
shot controls_menu
press BackSpace
sleep 1
press Down Return
shot high_scores
press BackSpace
sleep 1
press Right Right
shot options_difficulty_changed
press Left Down Return
sleep 1
press Up Up Return
shot level_map_two_levels 1
press Down Return
shot upgrade_menu 1
press Right Return
shot upgrade_dialog
press Return
shot upgrade_bought 0.4
sleep 1
shot upgrade_dialog_after
press BackSpace
sleep 0.5
press BackSpace
sleep 1
press Down Return Return
sleep 0.5
press Down Return
sleep 1
press Down Down Down Return
end_game

grep -qx "Difficulty: 1" config.txt || fail "config.txt does not hold the changed difficulty: $(tr '\n' ' ' < config.txt)"
mapfile -t profile < save/UPG.sav
[ "${profile[1]}" = 7 ] || fail "points after buying a level of 3 from 10: ${profile[1]}"
[ "${profile[2]}" = 1 ] || fail "the player's tank upgrade level: ${profile[2]}"

# With the debug setting on, Options opens the debug options screen.
sed -i 's/^Debug: 0$/Debug: 1/' config.txt
start_game
press Down Down Return
shot debug_options 1
press Right Down Down Down Down Down Down Down Down Down Down Down Down
shot debug_options_scrolled
press BackSpace
sleep 1
press Down Return
end_game
grep -qx "Debug: 1" config.txt || fail "the debug setting was not kept"
echo "options journey: ok, screenshots in $screens"
