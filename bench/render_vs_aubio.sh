#!/usr/bin/env bash
# Speed of vorix-render beside Debian's aubioonset (package aubio-tools), a well-known onset
# detector, on the same ten minutes of a recorded snare groove, in one run: the best of three
# wall-clock times of each, their real-time factors and the ratio.
#
# usage: bench/render_vs_aubio.sh [BUILD_FOLDER]   (default build/native; it must hold vorix-render
#        and vorix-pattern: cmake --build --preset native --target vorix_render vorix_pattern)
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
command -v aubioonset >/dev/null || { echo "bench: aubioonset is missing (apt-get install aubio-tools)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t layers < <(snare_layers)
[ ${#layers[@]} -eq 5 ] || echo "bench: hydrogen-drumkits is missing; using the made-up stroke"
audio=$work/groove.wav
"$pattern" -o "$audio" --seconds "$seconds" --tempo 96:132 "${layers[@]}"

render_time=$(best_time "$runs" "$work/out" "$render" "$audio" -o "$work/groove.mid" --csv - --no-progress)
render_notes=$(($(wc -l <"$work/out") - 1))
aubio_time=$(best_time "$runs" "$work/out" aubioonset -i "$audio")
aubio_onsets=$(wc -l <"$work/out")

echo "ten minutes of a snare groove at 44100 Hz (${#layers[@]} recorded layers), best of $runs runs:"
awk -v s="$seconds" -v rt="$render_time" -v rn="$render_notes" -v at="$aubio_time" -v an="$aubio_onsets" 'BEGIN {
  printf "  vorix-render  %7.3f s  %6.0f x real time  %5d notes\n", rt, s / rt, rn
  printf "  aubioonset    %7.3f s  %6.0f x real time  %5d onsets (default method hfc)\n", at, s / at, an
  printf "  ratio         vorix-render takes %.2f times the time of aubioonset (%.2f x as fast)\n", rt / at, at / rt
}'
