#!/usr/bin/env bash
# Starts the real game binary in a copy of the complete game folder under a virtual X display
# and checks that every loader runs, the game reaches its main menu, leaves it on X (Backspace)
# and shuts down cleanly.
set -euo pipefail
source "$(dirname "$0")/lib/run_game.sh"
game_dir=$1
binary=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game_dir" "$work/game"
cp "$binary" "$work/game/tollmarsh"
rm -f "$work/game/config.txt"

cd "$work/game"
run_game_pressing "$work/out.txt" "$work/err.txt" BackSpace

expected='Tollmarsh Start:
loading config
init system
SURFACE
setup debug file
init game
Setting up fonts
Font images loaded.
Main images loaded.
loading sounds.
Game menu
Shutting down
saving options
Freeing images
Closing joystick
Closing font
Quitting SDL
Shutdown complete'
actual=$(sed -e 's/^Hardware surface$/SURFACE/' -e 's/^Software surface$/SURFACE/' "$work/out.txt")
if [ "$actual" != "$expected" ]; then
  echo "console lines differ:"; diff <(echo "$expected") <(echo "$actual") || true; exit 1
fi
[ "$(wc -l < config.txt)" -eq 10 ] || { echo "config.txt not written"; exit 1; }
echo "complete startup: ok"
