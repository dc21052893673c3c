#!/usr/bin/env bash
# Speed of a kit run: ten minutes of a three-drum session (kick, snare and tom of the Black Pearl kit
# on three channels, each with the others' bleed), each drum rendered alone on one core and the
# whole kit in one run with one effect per drum on three cores; the best of three wall-clock times
# of each. With a core per drum the kit should take little more than its slowest drum alone.
#
# usage: bench/kit_speed.sh [BUILD_FOLDER]   (default build/native; it must hold vorix-render and
#        vorix-pattern: cmake --build --preset native --target vorix_render vorix_pattern)
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."
. bench/timing.sh
build=${1:-build/native}
render=$build/tools/vorix-render/vorix-render
pattern=$build/tools/vorix-pattern/vorix-pattern
seconds=600
runs=3

require_programs "vorix_render vorix_pattern" "$render" "$pattern"
cores=$(first_cores 3)
one_core=${cores%%,*}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kit="/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"
tracks=()
for drum in kick:Kick snare:Snare tom:Tom1; do
  tracks+=(--track "${drum%%:*}")
  for level in Softest Soft Med Hard Hardest; do
    layer="$kit/Pearl${drum##*:}-$level.wav"
    [ -f "$layer" ] && tracks+=("$layer")
  done
done
audio=$work/session.wav
"$pattern" -o "$audio" --seconds "$seconds" --dynamics 30 --peak -1 --rudiments "${tracks[@]}"

drums=(--drum kick=1,note=36 --drum snare=2,note=38 --drum tom=3,note=45)
echo "ten minutes of a three-drum session at 44100 Hz, best of $runs runs:"
longest=0
sum=0
for channel in 1 2 3; do
  took=$(best_time "$runs" "$work/out" taskset -c "$one_core" "$render" "$audio" --channel "$channel" -o "$work/alone.mid" --no-progress)
  printf '  drum %d alone, one core      %7.3f s\n' "$channel" "$took"
  longest=$(awk -v a="$longest" -v b="$took" 'BEGIN { print (b > a ? b : a) }')
  sum=$(awk -v a="$sum" -v b="$took" 'BEGIN { print a + b }')
done
kit_time=$(best_time "$runs" "$work/out" taskset -c "$cores" "$render" "$audio" -o "$work/kit.mid" --no-progress "${drums[@]}")
aligned=$(best_time "$runs" "$work/out" taskset -c "$cores" "$render" "$audio" -o "$work/kit.mid" --no-progress --align onset --bleed-guard 9 "${drums[@]}")
awk -v k="$kit_time" -v a="$aligned" -v l="$longest" -v s="$sum" -v c="$cores" 'BEGIN {
  printf "  the kit in one run, cores %s  %7.3f s  (%.2f x the slowest drum alone; the three one after another take %.3f s)\n", c, k, k / l, s
  printf "  the same, --align onset --bleed-guard 9  %7.3f s  (%.2f x the slowest drum alone)\n", a, a / l
}'
