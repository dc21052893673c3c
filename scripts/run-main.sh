#!/usr/bin/env bash
# The main job: builds the Linux module and the 32-bit Windows DLL and shows what a host sees when
# it loads each of them (the DLL under wine, in a virtual display).
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."

bash scripts/setup-debian.sh
for preset in native win32; do
  (cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" --target vorixtrigger vorix-show) &
done
wait -n
wait -n

echo
echo "== Linux: build/native/plugin/vorixtrigger.so"
build/native/tools/vorix-show/vorix-show build/native/plugin/vorixtrigger.so

echo
echo "== 32-bit Windows, under wine: build/win32/plugin/vorixtrigger.dll"
prefix=$PWD/build/win32/wineprefix
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -o pipefail
  status=0
  cmake/wine-run.sh "$1" build/win32/tools/vorix-show/vorix-show.exe "$PWD/build/win32/plugin/vorixtrigger.dll" |
    tr -d "\r" || status=$?
  WINEPREFIX="$1" wineserver -w
  exit $status' bash "$prefix"
