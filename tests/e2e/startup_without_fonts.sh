#!/usr/bin/env bash
# Starts the real game binary from a copy of the game folder without its fonts, under a virtual
# X display, and checks that it announces each start-up step, stops at the font loader, shuts
# down cleanly and writes its settings file back in the ten-line form.
set -euo pipefail
source "$(dirname "$0")/lib/run_game.sh"
game_dir=$1
binary=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game"
for d in levels save textures sounds; do
  [ -d "$game_dir/$d" ] && cp -r "$game_dir/$d" "$work/game/"
done
mkdir -p "$work/game/fonts"
cp "$binary" "$work/game/tollmarsh"
printf 'SDL: 0\nDebug: 0\n' > "$work/game/config.txt"

cd "$work/game"
run_game "$work/out.txt" "$work/err.txt"

expected='Tollmarsh Start:
loading config
init system
Software surface
setup debug file
init game
Setting up fonts
Error loading fonts
Shutting down
saving options
Freeing images
Closing joystick
Closing font
Quitting SDL
Shutdown complete'
# The settings file stops at its third key, so that line comes first.
actual=$(grep -v '^Could not read Frame_Cap: marker' "$work/out.txt")
if [ "$actual" != "$expected" ]; then
  echo "console lines differ:"; diff <(echo "$expected") <(echo "$actual") || true; exit 1
fi
grep -qx 'Could not read Frame_Cap: marker, ' "$work/out.txt" || { echo "missing marker line"; cat "$work/out.txt"; exit 1; }

config_expected='SDL: 0
Debug: 0
Frame_Cap: 0
Show_Fps: 1
Ai: 0
Draw: 0
Collision: 1
Cheat: 1
Difficulty: 0
FPS: 60'
if [ "$(cat config.txt)" != "$config_expected" ]; then
  echo "config.txt not rewritten in the ten-line form:"; cat config.txt; exit 1
fi
echo "startup without fonts: ok"
