#!/usr/bin/env bash
# A new player's first session in the real game, driven by keys under a virtual X display: the
# window's caption with the keys, New, a name, No to the tutorial, the level map, Travel to Level
# One, the key l on a grey base opening the build menu, some driving and firing, the pause box and
# "Quit game", the results screen, Save, back to the main menu and Exit. A second session loads
# the save and finds "Continue" in the main menu. Every screen passed is kept as a screenshot; the
# console lines and the saved files are checked. A third session starts a New game under the
# saved name, answers No to replacing it and saves under another name.
set -euo pipefail
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
source "$(dirname "$0")/lib/journey.sh"
journey_begin "$@"

start_game
# The caption names the desktop's keys, word for word as the README quotes it.
expected_caption=$(sed -n 's/^    \(Tollmarsh - .*\)$/\1/p' "$readme")
[ -n "$expected_caption" ] || fail "the README quotes no caption"
caption=$(window_caption) || fail "no window with a caption starting 'Tollmarsh'"
[ "$caption" = "$expected_caption" ] || fail "the window's caption is '$caption', the README quotes '$expected_caption'"
shot main_menu_new
# The name ABC: B stores the current letter, RIGHT moves on keeping it, UP raises it, START ends.
press Return
shot name_entry
press Return Right Up Return Right Up Return
shot name_entered
press Escape
shot tutorial_question
press Right Return
shot level_map 1
press Return
wait_line "Level_One.map ==? Level_One.map"
wait_line "Completed loading Level_One" 30
shot level_one_start 1
# The hint "Press L to build." with the desktop's key: down in short taps from the start until
# the tank stands on the grey base of its Citadel below and the game shows the hint (black text
# at 100,40); then the key l opens the build menu (its bar's grey band, y 85 to 93), X closes it.
build_prompt() { count_pixels "$1" 100 40 150 16 0 0 0; }
for _ in $(seq 25); do
  [ "$(build_prompt "$work/capture.bmp")" -gt 30 ] && break
  hold Down 0.08
  sleep 0.2
done
shot on_grey_base 0
[ "$(build_prompt "$screens/on_grey_base.bmp")" -gt 30 ] || fail "the tank did not reach the grey base below its start"
# Held, not tapped: the base action reads whether L is held once a frame, and xdotool's tap
# releases the key within a few milliseconds, often inside one frame.
hold l 0.3
shot build_menu_by_key_l
[ "$(count_pixels "$screens/build_menu_by_key_l.bmp" 0 86 320 8 205 202 189)" -gt 2400 ] ||
  fail "the key l on the grey base did not open the build menu"
press BackSpace
shot build_menu_closed
[ "$(count_pixels "$screens/build_menu_closed.bmp" 0 86 320 8 205 202 189)" -lt 2400 ] ||
  fail "X did not close the build menu"
# From the base east to the next one, where the tank stood before it fires.
hold Right 1.5
xdotool keydown Right keydown d
sleep 1.2
shot level_one_firing 0
xdotool keyup d keyup Right
press Escape
shot pause_box
press Down Down Down
shot pause_quit_selected
press Return
sleep 2.5
shot results
press Return
sleep 2
shot level_map_after_play
press Down Down Return
shot game_saved
press Return Down Return
shot main_menu_after_play 1
press Down Down Down Return
shot splash 0.9
end_game

grep -qxF "Level_One.map ==? Level_One.map" "$work/out.txt" || fail "the level map did not travel to Level One"
[ -f save/ABC.sav ] || fail "no save/ABC.sav"
[ -f save/ABCMain_Campaign.cap ] || fail "no save/ABCMain_Campaign.cap"
mapfile -t profile < save/ABC.sav
[ "${#profile[@]}" -eq 14 ] || fail "ABC.sav has ${#profile[@]} lines, not 14"
[ "${profile[0]}" = ABC ] || fail "the saved name is '${profile[0]}'"
[ "${profile[7]}" = 1 ] || fail "the saved campaign id is '${profile[7]}'"
[ "${profile[8]}" -gt 0 ] || fail "no shot of the player's tank was counted"
[ "${profile[10]}" = 0 ] && [ "${profile[11]}" = 0 ] || fail "a quit level counted as won or lost"
[ "${profile[12]}" -gt 0 ] || fail "no seconds played were recorded"
[ "${profile[13]}" = 1 ] || fail "the saved campaign mode is '${profile[13]}'"
campaign=$(tr '\n' ' ' < save/ABCMain_Campaign.cap)
[ "$(echo "$campaign" | wc -w)" -eq 31 ] || fail "the campaign file holds $(echo "$campaign" | wc -w) numbers, not 31"
[ "$(head -1 save/ABCMain_Campaign.cap)" = "0 0" ] || fail "the campaign file starts '$(head -1 save/ABCMain_Campaign.cap)'"
[ "$(echo "$campaign" | cut -d' ' -f3)" = 1 ] || fail "Level One's plays are not 1 in '$campaign'"
ls save | grep -v -e '^ABC.sav$' -e '^ABCMain_Campaign.cap$' -e '^hScore.dat$' && fail "stray files in save/"

# The second session: load the game, and the main menu offers "Continue".
start_game
shot second_main_menu
# The first item's text, lit or not: "Continue" has far more letters than "New".
item_pixels() { echo $(( $(count_pixels "$1" 30 69 100 20 0 163 0) + $(count_pixels "$1" 30 69 100 20 0 100 0) )); }
new_pixels=$(item_pixels "$screens/second_main_menu.bmp")
press Down Return
shot load_game 1
press Return
shot loaded_save
press Return
sleep 1
shot main_menu_continue 1
continue_pixels=$(item_pixels "$screens/main_menu_continue.bmp")
[ "$continue_pixels" -gt $((new_pixels * 3 / 2)) ] ||
  fail "the first item did not turn from New ($new_pixels text pixels) into Continue ($continue_pixels)"
# The menu keeps its selection (Load); Continue goes straight to the level map, without a name.
press Up Return
shot continue_level_map 1
press BackSpace
sleep 1
press Down Down Down Return
end_game

grep -q "Could not" "$work/out.txt" && fail "an error line was printed"

# The third session starts a New game under the taken name ABC: the game asks before taking it,
# The question starts at No, so B at once goes back to the name entry, where BBC is made, and
# saving BBC leaves ABC's files as they were.
cp save/ABC.sav "$work/ABC.sav.before"
cp save/ABCMain_Campaign.cap "$work/ABC.cap.before"
start_game
press Return
press Return Right Up Return Right Up Return
press Escape
shot replace_question
press Return
shot name_entry_after_no
press Up Return Escape
shot tutorial_question_after_no
press Right Return
shot level_map_bbc 1
press Down Down Return
shot game_saved_bbc
press Return Down Return
press Down Down Down Return
end_game

# The replace question is far longer than the tutorial question, right of x 130 on its line.
question_pixels() { count_pixels "$1" 130 105 180 14 0 100 0; }
replace_pixels=$(question_pixels "$screens/replace_question.bmp")
tutorial_pixels=$(question_pixels "$screens/tutorial_question_after_no.bmp")
[ "$replace_pixels" -gt $((tutorial_pixels + 40)) ] ||
  fail "no replace question before the taken name ($replace_pixels text pixels, the tutorial question $tutorial_pixels)"
cmp -s save/ABC.sav "$work/ABC.sav.before" || fail "ABC.sav changed"
cmp -s save/ABCMain_Campaign.cap "$work/ABC.cap.before" || fail "ABCMain_Campaign.cap changed"
[ "$(head -1 save/BBC.sav 2>/dev/null)" = BBC ] || fail "the new game was not saved as BBC"
[ -f save/BBCMain_Campaign.cap ] || fail "no save/BBCMain_Campaign.cap"
echo "campaign journey: ok, screenshots in $screens"
