#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time on a copy of
# its seed corpus, after replaying every input that once made it fail (fuzz/regressions).
# A crash leaves its input in build-fuzz/crashes/ and fails the run; keep such an input as a
# regression in fuzz/regressions/<target>/ once the fault is fixed.
# The level reader also starts from the game's own levels, copied from the game folder `make
# build` lays out (without one it starts from its seeds alone), and takes inputs up to 16 KiB.
#   scripts/run-fuzz.sh [TARGET ...]   the named targets (default all), e.g. level_reader
#   FUZZ_SECONDS  seconds per target (default 20)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
game="$root/game"
seconds="${FUZZ_SECONDS:-20}"
all_targets=(level_reader path_reader settings_reader profile_reader campaign_reader high_score_reader)

targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  case " ${all_targets[*]} " in
    *" $target "*) ;;
    *)
      echo "fuzz: no target named '$target'; the targets are: ${all_targets[*]}" >&2
      exit 2
      ;;
  esac
done

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLLMARSH_GAME_DIR="$game" >/dev/null
cmake --build "$build" -j "${JOBS:-4}" >/dev/null

mkdir -p "$build/crashes"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

passed=0
failed=0
for target in "${targets[@]}"; do
  binary="$build/fuzz_$target"
  dict=()
  max_len=4096
  case "$target" in
    level_reader) dict=(-dict="$root/fuzz/level.dict") max_len=16384 ;;
    settings_reader) dict=(-dict="$root/fuzz/settings.dict") ;;
    profile_reader | campaign_reader | high_score_reader) dict=(-dict="$root/fuzz/save.dict") ;;
  esac
  regressions="$root/fuzz/regressions/$target"
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    if ! "$binary" "$regressions"/* >"$build/$target.regressions.log" 2>&1; then
      echo "fuzz: $target fails a kept regression input; see $build/$target.regressions.log"
      failed=$((failed + 1))
      continue
    fi
  fi
  work="$build/corpus/$target"
  mkdir -p "$work"
  cp -n "$root/fuzz/corpus/$target"/* "$work"/ 2>/dev/null || true
  if [ "$target" = level_reader ]; then
    # Copied afresh on every run, so that the corpus holds the levels as the build last wrote them.
    if compgen -G "$game/levels/*.map" >/dev/null; then
      cp "$game/levels"/*.map "$work"/
    else
      echo "fuzz: level_reader: no levels in $game/levels (make build writes them); starting from its seeds alone"
    fi
  fi
  if "$binary" "$work" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
       -artifact_prefix="$build/crashes/$target-" -print_final_stats=1 >"$build/$target.log" 2>&1; then
    echo "fuzz: $target ran ${seconds}s: $(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$') inputs, no fault"
    passed=$((passed + 1))
  else
    echo "fuzz: $target found a fault; input in $build/crashes/, log in $build/$target.log"
    tail -n 30 "$build/$target.log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
