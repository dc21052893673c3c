#!/usr/bin/env bash
# Makes the release packages: scripts/package.sh [FOLDER] (default build/packages)
#   vorix-trigger-VERSION-win32.zip, vorix-trigger-VERSION-win64.zip: the DLL, the Windows tools
#     (each one file that needs only Windows' own DLLs) and a read-me
#   vorix-trigger-VERSION-linux-x86_64.tar.gz: the Linux plug-in, the Linux tools with the module over
#     the shared windowing layer that they load, and a read-me
# VERSION is the project's version, set once in CMakeLists.txt. The packaged files come from the
# native, win32 and win64 builds, built first (nothing is done where they are up to date); they are
# stripped of their symbols, and a run path into the build becomes the files' own folder.
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."
output=$(readlink -m "${1:-build/packages}")

windows_files=(plugin/vorixtrigger.dll tools/vorix-render/vorix-render.exe
  tools/vorix-pattern/vorix-pattern.exe tools/vorix-show/vorix-show.exe)
windows_targets=(vorixtrigger vorix_render vorix_pattern vorix-show)
linux_files=(plugin/vorixtrigger.so plugin/vorixtrigger-shared-layer.so platform/libvorix_win32.so
  tools/vorix-render/vorix-render tools/vorix-fit/vorix-fit tools/vorix-pattern/vorix-pattern
  tools/vorix-score/vorix-score tools/vorix-show/vorix-show tools/vorix-snapshot/vorix-snapshot)
linux_targets=(vorixtrigger vorixtrigger_shared_layer vorix_win32_shared vorix_render vorix_fit vorix_pattern
  vorix_score vorix-show vorix-snapshot)

# cache_value PRESET NAME: a value of a configured build's cache.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "build/$1/CMakeCache.txt"
}

build() {
  local preset=$1
  shift
  echo "package: building $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target "$@" >/dev/null
}

# stage PRESET NAME FILE...: copies the build's files into the package folder NAME, stripped.
stage() {
  local preset=$1 name=$2 file
  shift 2
  mkdir -p "$staging/$name"
  for file in "$@"; do
    cp "build/$preset/$file" "$staging/$name/"
    "$(cache_value "$preset" CMAKE_STRIP)" --strip-unneeded "$staging/$name/$(basename "$file")"
  done
}

# readme TEMPLATE NAME [WINDOWS]: the read-me of a package, with its version; for Windows, which
# kind, and lines that end as Windows' text files do.
readme() {
  local ends=()
  [ -n "${3:-}" ] && ends=(-e 's/$/\r/')
  sed -e "s/@VERSION@/$version/g" -e "s/@WINDOWS@/${3:-}/g" "${ends[@]}" "packaging/$1" >"$staging/$2/README.txt"
}

build native "${linux_targets[@]}"
build win32 "${windows_targets[@]}"
build win64 "${windows_targets[@]}"
version=$(cache_value native CMAKE_PROJECT_VERSION)
for preset in win32 win64; do
  [ "$(cache_value $preset CMAKE_PROJECT_VERSION)" = "$version" ] || {
    echo "package: build/$preset has version $(cache_value $preset CMAKE_PROJECT_VERSION), build/native $version" >&2
    exit 1
  }
done

staging=$output/staging
rm -rf "$staging"
mkdir -p "$staging"
for preset in win32 win64; do
  name=vorix-trigger-$version-$preset
  stage $preset "$name" "${windows_files[@]}"
  readme windows-readme.txt "$name" "$([ $preset = win32 ] && echo 32-bit || echo 64-bit)"
  rm -f "$output/$name.zip"
  (cd "$staging" && zip -qrX "$output/$name.zip" "$name")
  echo "package: $output/$name.zip"
done

name=vorix-trigger-$version-linux-x86_64
stage native "$name" "${linux_files[@]}"
for file in "$staging/$name"/*; do
  if [ "$(patchelf --print-rpath "$file" 2>/dev/null)" != "" ]; then
    patchelf --set-rpath '$ORIGIN' "$file"
  fi
done
readme linux-readme.txt "$name"
tar -C "$staging" --owner=0 --group=0 -czf "$output/$name.tar.gz" "$name"
echo "package: $output/$name.tar.gz"
rm -rf "$staging"
