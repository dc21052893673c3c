#!/bin/sh
# with_display.sh COMMAND [ARGUMENT...]: runs the command on a virtual X display of its own (Xvfb),
# 24 bits deep as the pixel tests need, started here and ended with the command, so that tests
# running side by side never share a display or race for a display number.
set -eu
folder=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$folder"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>"$folder/log" &
server=$!
for _ in $(seq 100); do
  [ -s "$folder/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$folder/log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$folder/display" ] || { echo "with_display.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(cat "$folder/display")
export DISPLAY
"$@"
