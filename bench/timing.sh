# Whole-process timings for the benchmark scripts, sourced by them.

# best_time RUNS OUTPUT COMMAND...: the best wall-clock time of RUNS runs of COMMAND, in seconds with
# three decimals; its standard output goes to OUTPUT.
best_time() {
  local runs=$1 output=$2 best=""
  shift 2
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >"$output" 2>/dev/null
    end=$(date +%s%N)
    local took=$((end - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# snare_layers: the five recorded snare layers of the Black Pearl kit (hydrogen-drumkits), one a
# line, or nothing (the benchmarks then use vorix-pattern's made-up stroke) when they are missing.
snare_layers() {
  local kit="/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0" level
  for level in Softest Soft Med Hard Hardest; do
    [ -f "$kit/PearlSnare-$level.wav" ] || return 0
  done
  for level in Softest Soft Med Hard Hardest; do
    echo "$kit/PearlSnare-$level.wav"
  done
}

# require_programs TARGETS PROGRAM...: stops the benchmark when a program it runs is not built,
# naming the build targets that make them.
require_programs() {
  local targets=$1 program
  shift
  for program in "$@"; do
    [ -x "$program" ] || { echo "bench: $program is missing; build the targets $targets" >&2; exit 1; }
  done
}

# first_cores N: the first N cores this process may use, as taskset takes them (0,1,...).
first_cores() {
  python3 -c 'import os, sys; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])))' "$1"
}
