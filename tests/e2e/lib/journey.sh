# Shared by the journeys of the end-to-end tests: the real game under a virtual X display, driven
# by keys as a player drives it (the desktop's stand-ins for the console's buttons: arrows for the
# stick, Return for B, BackSpace for X, Escape for START, Tab for SELECT, l and r (or q and e) for
# L and R), with a screenshot of every screen it passes, taken from what the game presented.
#
# A journey script sources this file and calls journey_begin with its arguments; everything after
# runs under Xvfb. Screenshots go to the folder given as the fourth argument.

journey_begin() {
  game_dir=$1 binary=$2 capture_lib=$3 screens=$4
  # The game opens its window on the virtual display whatever driver the caller's environment
  # names (the unit tests ask for SDL's dummy driver, and a developer may export it).
  export SDL_VIDEODRIVER=x11
  if [ -z "${JOURNEY_IN_XVFB:-}" ]; then
    JOURNEY_IN_XVFB=1 exec timeout 300 xvfb-run -a -s "-screen 0 640x480x24" bash "$0" "$@"
  fi
  work=$(mktemp -d)
  trap 'journey_cleanup' EXIT
  mkdir -p "$screens"
  cp -r "$game_dir" "$work/game"
  cp "$binary" "$work/game/tollmarsh"
  rm -f "$work/game/save/"*
  # The settings a new player has: what the game folder ships with.
  printf 'SDL: 1\nDebug: 0\nFrame_Cap: 1\nShow_Fps: 0\nAi: 0\nDraw: 0\nCollision: 1\nCheat: 0\nDifficulty: 0\nFPS: 60\n' \
    > "$work/game/config.txt"
  cd "$work/game"
}

journey_cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null
  rm -rf "$work"
}

fail() {
  echo "journey failed: $*"
  echo "--- console"; cat "$work/out.txt" 2>/dev/null
  echo "--- errors"; tail -20 "$work/err.txt" 2>/dev/null
  exit 1
}

# Starts the game and waits for its main menu. Every run appends to the same console log.
start_game() {
  : > "$work/out.txt"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LD_PRELOAD="$capture_lib" TOLLMARSH_CAPTURE="$work/capture.bmp" \
    stdbuf -oL ./tollmarsh > "$work/out.txt" 2> "$work/err.txt" &
  game_pid=$!
  wait_line "Game menu" 30
  sleep 1
}

# Waits until the console shows a line equal to $1, for at most $2 seconds.
wait_line() {
  local line=$1 seconds=${2:-20}
  for _ in $(seq $((seconds * 10))); do
    grep -qxF "$line" "$work/out.txt" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before printing '$line'"
    sleep 0.1
  done
  fail "no line '$line' within $seconds s"
}

# Presses and releases each key, a quarter of a second apart.
press() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.25
  done
}

# Holds a key down for a while.
hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.2
}

# The game window's caption (of the first window whose caption starts with the game's name);
# fails when there is none.
window_caption() {
  xdotool search --name '^Tollmarsh' getwindowname 2>/dev/null
}

# Keeps the last picture the game presented, after it had time to draw.
shot() {
  sleep "${2:-0.5}"
  [ -f "$work/capture.bmp" ] || fail "nothing presented for screenshot $1"
  cp "$work/capture.bmp" "$screens/$1.bmp"
}

# Waits for the game to end by itself and checks its exit status.
end_game() {
  local status=0
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# Pixels near the colour r g b (within the 16-bit screen's rounding) inside a rectangle of a
# screenshot (24-bit BMP, bottom-up rows).
count_pixels() {
  python3 - "$@" <<'PY'
import struct, sys
path, x0, y0, w, h, r, g, b = sys.argv[1], *map(int, sys.argv[2:])
near = lambda a, b: abs(a - b) <= 8
data = open(path, 'rb').read()
offset = struct.unpack('<I', data[10:14])[0]
width, height = struct.unpack('<ii', data[18:26])
row = (width * 3 + 3) & ~3
count = 0
for y in range(y0, y0 + h):
    line = offset + (height - 1 - y) * row
    for x in range(x0, x0 + w):
        p = line + 3 * x
        if near(data[p + 2], r) and near(data[p + 1], g) and near(data[p], b):
            count += 1
print(count)
PY
}
