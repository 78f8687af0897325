# Shared by the end-to-end tests: runs ./tollmarsh in the current folder under a virtual X
# display, its console output in $1 and its error stream in $2. Fails the test, with both shown,
# when the game does not exit with status 0 within a minute.

# The game must open its window on the virtual display whatever driver the caller's environment
# names: the unit tests ask for SDL's dummy driver, and a developer or a CI script may export it.
export SDL_VIDEODRIVER=x11

run_game() {
  local out=$1 err=$2 status=0
  # Under AddressSanitizer the X and D-Bus client libraries report leaks of their own at exit;
  # memory errors in the game are still caught.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  # A machine without a sound card gets SDL's silent audio driver, as the game needs audio to start.
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} timeout 60 xvfb-run -a ./tollmarsh > "$out" 2> "$err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "exit status $status"; cat "$out" "$err"; exit 1
  fi
}

# Like run_game, for a game that waits in its menus: once the game has announced its main menu,
# the keys given after $2 (xdotool key names, the desktop's stand-ins for the console's buttons)
# are pressed one by one, as a player would.
run_game_pressing() {
  local out=$1 err=$2 status=0
  shift 2
  # The game's lines are read while it runs, so its output goes out line by line (stdbuf); the
  # preloaded helper of stdbuf then comes before the AddressSanitizer runtime, which is harmless.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} timeout 60 xvfb-run -a bash -c '
    out=$1 err=$2
    shift 2
    stdbuf -oL ./tollmarsh > "$out" 2> "$err" &
    game=$!
    for _ in $(seq 300); do
      grep -qx "Game menu" "$out" && break
      sleep 0.1
    done
    sleep 1
    for key in "$@"; do
      xdotool key "$key"
      sleep 0.3
    done
    wait "$game"' run_game_pressing "$out" "$err" "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "exit status $status"; cat "$out" "$err"; exit 1
  fi
}
