#!/usr/bin/env bash
# Runs the host-call fuzzer for a bounded time, starting from a copy of the committed seed corpus so
# that a run does not grow it. Exits non-zero when an input crashes; the input is kept in
# BUILD_FOLDER/fuzz-artifacts. Further arguments go to libFuzzer (for a long run by hand, for
# example -fork=12).
set -euo pipefail
if [ $# -lt 2 ] || [ "$1" = --help ]; then
  echo "usage: $0 BUILD_FOLDER SECONDS [libFuzzer options...]"
  echo "BUILD_FOLDER is a build of the fuzz preset (cmake --preset fuzz && cmake --build --preset fuzz)."
  [ "${1:-}" = --help ]
  exit
fi
build=$(readlink -f "$1")
seconds=$2
shift 2
here=$(dirname "$(readlink -f "$0")")
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$here"/corpus/* "$corpus"/
mkdir -p "$build/fuzz-artifacts"
"$build/tests/fuzz/host_call_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/" "$@" "$corpus"
