# Shared by the end-to-end tests: runs ./tollmarsh in the current folder under a virtual X
# display, its console output in $1 and its error stream in $2. Fails the test, with both shown,
# when the game does not exit with status 0 within a minute.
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
