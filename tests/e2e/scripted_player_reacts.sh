#!/usr/bin/env bash
# The scripted player's two profiles answer what they see as their descriptions say: the expert
# takes on its first task as soon as it first looks (up to half a second after the start), the
# newcomer 1.0 to 1.5 s after that same look. It fails when the newcomer acts on the world as it is
# rather than as it was, or when the expert is made to wait.
set -euo pipefail
game_dir=$1
binary=$2
runner="$(dirname "$binary")/tollmarsh-match"
[ -x "$runner" ] || { echo "$runner is missing"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game_dir" "$work/game"

# The game second of the first task the player took on, from its notes on standard error.
first_task_at() {  # profile seed
  "$runner" --game "$work/game" --level Level_One.map --seed "$2" --minutes 0.1 --cheat 0 --bot "$1" \
    --verbose 2>&1 > /dev/null | sed -n 's/^bot: \([0-9.]*\)s \(capture\|build\|attack\) .*/\1/p' | head -1
}

failed=0
# The seed draws the moment of the first look before anything else, so both profiles look first
# at the same moment: the expert takes on its task then, the newcomer 1.0 to 1.5 s later (notes
# are stamped to a tenth of a second).
for seed in 1 2 3 4 5; do
  expert=$(first_task_at expert "$seed")
  novice=$(first_task_at novice "$seed")
  if [ -z "$expert" ] || [ -z "$novice" ]; then
    echo "seed $seed: no first task (expert '${expert}', newcomer '${novice}')"
    failed=1
  elif awk -v e="$expert" -v n="$novice" 'BEGIN { exit !(e <= 0.5 && n - e >= 0.9 && n - e <= 1.6) }'; then
    echo "seed $seed: expert at ${expert}s, newcomer at ${novice}s"
  else
    echo "seed $seed: expert at ${expert}s (at most 0.5), newcomer at ${novice}s (1.0 to 1.5 s after it)"
    failed=1
  fi
done
exit $failed
