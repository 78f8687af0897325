#!/usr/bin/env bash
# The X server dies under the running game (the desktop session ends): once in the main menu and
# once in a level. The game must be gone within 5 seconds with a non-zero status, and the saves
# on disk must be as they were. Each run gets an X server of its own, since this test kills it.
set -euo pipefail
# The journeys' helpers (fail, wait_line, press), without their X server: this test runs its own.
source "$(dirname "$0")/lib/journey.sh"
game_dir=$1
binary=$2

work=$(mktemp -d)
xserver=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xserver" ] && kill -9 "$xserver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$game_dir" "$work/game"
cp "$binary" "$work/game/tollmarsh"
cd "$work/game"
rm -f save/*
printf 'SDL: 1\nDebug: 0\nFrame_Cap: 1\nShow_Fps: 0\nAi: 0\nDraw: 0\nCollision: 1\nCheat: 0\nDifficulty: 0\nFPS: 60\n' > config.txt
# A saved game of another name, which nothing here may touch.
printf 'ZZZ\n7\n1\n1\n0\n0\n0\n1\n10\n2\n1\n0\n60\n1\n' > save/ZZZ.sav
printf '1 1\n1\n1\n' > save/ZZZMain_Campaign.cap
for _ in $(seq 9); do printf '0\n0\n0\n' >> save/ZZZMain_Campaign.cap; done
saves() { (cd save && sha1sum ./* | sort); }

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0

start_x() {
  local fifo="$work/display"
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 4 -screen 0 640x480x24 -nolisten tcp 4> "$fifo" 2> /dev/null &
  xserver=$!
  local number
  read -r -t 10 number < "$fifo" || fail "the X server did not start"
  export DISPLAY=":$number"
}

# Kills the X server and gives the game 5 seconds to end by itself.
lose_display_in() {
  local saves_before
  saves_before=$(saves)
  kill -9 "$xserver"
  wait "$xserver" 2> /dev/null || true
  xserver=
  local status=0
  for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 5 s after its display went ($1)"
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" -ne 0 ] || fail "the game ended with status 0 after losing its display ($1)"
  grep -qxF "Display lost: the game ends" "$work/out.txt" || fail "no console line for the lost display ($1)"
  [ "$(saves)" = "$saves_before" ] || fail "the save folder changed ($1)"
}

start_game() {
  start_x
  stdbuf -oL ./tollmarsh > "$work/out.txt" 2> "$work/err.txt" &
  game_pid=$!
  wait_line "Game menu" 30
  sleep 1
}

start_game
lose_display_in "the main menu"
[ -f save/ZZZ.sav ] && [ -f save/ZZZMain_Campaign.cap ] || fail "the saved game ZZZ is gone"

# New game as AAA, no tutorial, then Travel to Level One from the level map.
start_game
press Return Escape Right Return
sleep 1
press Return
wait_line "Completed loading Level_One" 30
sleep 1
press Right Right
lose_display_in "a level"
echo "display lost: ok"
