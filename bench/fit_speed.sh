#!/usr/bin/env bash
# Speed of vorix-fit: a fit of one minute of a recorded snare groove (rolls and flams, a 30 dB range)
# on two cores, at 44100 and at 96000 Hz, the best of three wall-clock times of each, beside the
# budget of 20 seconds. The cores are the first two this process may use (taskset), so that other
# work on the machine does not share them.
#
# usage: bench/fit_speed.sh [BUILD_FOLDER]   (default build/native; it must hold vorix-fit and
#        vorix-pattern: cmake --build --preset native --target vorix_fit vorix_pattern)
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."
. bench/timing.sh
build=${1:-build/native}
fit=$build/tools/vorix-fit/vorix-fit
pattern=$build/tools/vorix-pattern/vorix-pattern
runs=3
budget=20

require_programs "vorix_fit vorix_pattern" "$fit" "$pattern"
cores=$(first_cores 2)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t layers < <(snare_layers)
[ ${#layers[@]} -eq 5 ] || echo "bench: hydrogen-drumkits is missing; using the made-up stroke"

echo "a fit of one minute of a snare groove (${#layers[@]} recorded layers) on cores $cores, best of $runs runs:"
for rate in 44100 96000; do
  audio=$work/groove-$rate.wav
  "$pattern" -o "$audio" --seconds 60 --rate "$rate" --rudiments --dynamics 30 --peak -1 "${layers[@]}"
  took=$(best_time "$runs" "$work/out" taskset -c "$cores" "$fit" "$audio" -o "$work/fit.fxp" --threads 2 --no-progress)
  runs_made=$(grep -o 'The module ran [0-9]* times' "$work/out" | grep -o '[0-9]*')
  awk -v t="$took" -v r="$rate" -v n="$runs_made" -v b="$budget" 'BEGIN {
    printf "  %6d Hz  %6.2f s  (%d module runs, %.0f ms each on a core)  %.0f %% of the %d s budget\n", r, t, n, 2000 * t / n, 100 * t / b, b
  }'
done
