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
cmake --build --preset native --target vorix_render vorix_pattern vorix_fit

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

echo
echo "== vorix-render over a recorded snare groove"
# A drummer's take, prepared from the five recorded snare layers of the Black Pearl kit
# (hydrogen-drumkits): a groove with ghost notes and fills, its tempo rising from 92 to 128 BPM.
take=build/native/main-job
kit="/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"
mkdir -p "$take"
build/native/tools/vorix-pattern/vorix-pattern -o "$take/snare-groove.wav" --seconds 20 --tempo 92:128 \
  --strokes "$take/snare-groove-strokes.csv" "$kit"/PearlSnare-{Softest,Soft,Med,Hard,Hardest}.wav
build/native/tools/vorix-render/vorix-render "$take/snare-groove.wav" -o "$take/snare-groove.mid" \
  --json "$take/snare-groove.json" --plot "$take/snare-groove.png" --csv "$take/snare-groove.csv"
echo "   time (s)    sample  note  channel  velocity"
awk -F, 'NR > 1 { printf "%11.6f %9d %5d %8d %9d\n", $1, $2, $3, $4, $5 }' "$take/snare-groove.csv"
echo "$(($(wc -l <"$take/snare-groove-strokes.csv") - 1)) strokes played, $(($(wc -l <"$take/snare-groove.csv") - 1)) notes found;" \
  "MIDI file, tables and plot in $take/"

echo
echo "== vorix-fit: settings worked out from the same take, as a preset file"
build/native/tools/vorix-fit/vorix-fit "$take/snare-groove.wav" -o "$take/snare-groove.fxp" --name "Black Pearl snare" \
  --plot "$take/snare-groove-fit.png"
