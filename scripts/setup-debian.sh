#!/usr/bin/env bash
# Installs everything the builds and tests need on Debian 12: compilers, the mingw-w64 cross
# compilers, wine (32 and 64 bit), a virtual display, the libraries of the tests and tools, the MIDI
# reader the tests check files with, the recorded drums of the main job, the onset detector the
# render benchmark is measured against and Ardour, the real host the Linux module is tested in.
# Run as root; non-interactive and safe to repeat: when everything is present it only checks.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb xauth
  libpng-dev libsndfile1-dev
  python3-mido hydrogen-drumkits aubio-tools
  ardour
)

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
has_i386=0
dpkg --print-foreign-architectures | grep -qx i386 && has_i386=1

if [ ${#missing[@]} -eq 0 ] && [ $has_i386 -eq 1 ]; then
  echo "setup: all ${#packages[@]} packages are present"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing ${missing[*]}; run this script as root to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
[ $has_i386 -eq 1 ] || dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
