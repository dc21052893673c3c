#!/usr/bin/env bash
# Installs everything the builds and tests need on Debian 12: compilers, the mingw-w64 cross
# compilers, wine (32 and 64 bit), a virtual display, the X11 client library the Linux plug-in shows
# its editor through (and Xlib with XTest for the tests that play its host), the libraries of the
# tests and tools, the MIDI reader the tests check files with, the recorded drums of the main job,
# the onset detector the render benchmark is measured against, Ardour with the JACK server its GUI
# runs on, which opens the installed plug-in's editor in a test, and the archivers and ELF editor of
# the release packages. Adds a source entry for the Debian archive the machine installs from, so
# that the Windows builds can fetch the source packages of the tools' libraries
# (cmake/build-windows-libraries.sh).
# Run as root; non-interactive and safe to repeat: when everything is present it only checks.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb xauth
  libxcb1-dev libx11-dev libxtst-dev
  libpng-dev libsndfile1-dev
  python3-mido hydrogen-drumkits aubio-tools
  ardour jackd2
  dpkg-dev make zip unzip patchelf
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
has_sources=0
apt-cache showsrc libsndfile 2>/dev/null | grep -q '^Package:' && has_sources=1

if [ ${#missing[@]} -eq 0 ] && [ $has_i386 -eq 1 ] && [ $has_sources -eq 1 ]; then
  echo "setup: all ${#packages[@]} packages and the source entry are present"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing ${missing[*]}; run this script as root to install them" >&2
  exit 1
fi

# deb-src beside each deb entry of the Debian archive, in the file's own format. The security
# archive is left out: not every mirror serves its source packages.
add_source_entry() {
  local deb822=/etc/apt/sources.list.d/debian.sources
  if [ -f "$deb822" ]; then
    awk -v RS= -v ORS='\n\n' '!/Suites:[^\n]*-security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$deb822" >/etc/apt/sources.list.d/vorix-debian-sources.sources
  else
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep -v -- '-security' | sed 's/^deb/deb-src/' \
      >/etc/apt/sources.list.d/vorix-debian-sources.list
  fi
}

echo "setup: installing ${missing[*]}"
[ $has_i386 -eq 1 ] || dpkg --add-architecture i386
[ $has_sources -eq 1 ] || add_source_entry
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
