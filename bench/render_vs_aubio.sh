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
build=${1:-build/native}
render=$build/tools/vorix-render/vorix-render
pattern=$build/tools/vorix-pattern/vorix-pattern
seconds=600
runs=3

for program in "$render" "$pattern"; do
  [ -x "$program" ] || { echo "bench: $program is missing; build the targets vorix_render vorix_pattern" >&2; exit 1; }
done
command -v aubioonset >/dev/null || { echo "bench: aubioonset is missing (apt-get install aubio-tools)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kit="/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"
layers=()
for level in Softest Soft Med Hard Hardest; do
  [ -f "$kit/PearlSnare-$level.wav" ] && layers+=("$kit/PearlSnare-$level.wav")
done
[ ${#layers[@]} -eq 5 ] || { echo "bench: hydrogen-drumkits is missing; using the made-up stroke"; layers=(); }
audio=$work/groove.wav
"$pattern" -o "$audio" --seconds "$seconds" --tempo 96:132 "${layers[@]}"

# Best wall-clock time of $runs runs of a command, in seconds; its standard output goes to $work/out.
best_time() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >"$work/out" 2>/dev/null
    end=$(date +%s%N)
    local took=$((end - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

render_time=$(best_time "$render" "$audio" -o "$work/groove.mid" --csv - --no-progress)
render_notes=$(($(wc -l <"$work/out") - 1))
aubio_time=$(best_time aubioonset -i "$audio")
aubio_onsets=$(wc -l <"$work/out")

echo "ten minutes of a snare groove at 44100 Hz (${#layers[@]} recorded layers), best of $runs runs:"
awk -v s="$seconds" -v rt="$render_time" -v rn="$render_notes" -v at="$aubio_time" -v an="$aubio_onsets" 'BEGIN {
  printf "  vorix-render  %7.3f s  %6.0f x real time  %5d notes\n", rt, s / rt, rn
  printf "  aubioonset    %7.3f s  %6.0f x real time  %5d onsets (default method hfc)\n", at, s / at, an
  printf "  ratio         vorix-render takes %.2f times the time of aubioonset (%.2f x as fast)\n", rt / at, at / rt
}'
