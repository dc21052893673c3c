#!/usr/bin/env bash
# Cross-builds the libraries the Windows tools link statically, from Debian's own source packages:
# libsndfile with libFLAC, libogg, libvorbis and libopus (libsndfile reads FLAC only when all four
# are there), and libpng with zlib. Only the libraries and their headers are built and installed:
# no programs, tests, documentation or MPEG support.
#
#   build-windows-libraries.sh C_COMPILER TOOLCHAIN_FILE PREFIX SOURCES
#
# PREFIX receives include/ and lib/ (with the packages' CMake files). SOURCES holds the unpacked
# source packages, fetched once with `apt-get source` and shared by every build that uses the same
# folder. A build is skipped when PREFIX holds one made by this same script.
# The source entry for `apt-get source` is added by scripts/setup-debian.sh.
set -euo pipefail

cc=$1
toolchain=$2
prefix=$(readlink -m "$3")
sources=$(readlink -m "$4")
script=$(readlink -f "$0")
recipe=$(sha256sum "$script" "$toolchain" | sha256sum | cut -d' ' -f1)
stamp=$prefix/built-by-recipe

if [ -f "$stamp" ] && [ "$(head -n 1 "$stamp")" = "$recipe" ]; then
  echo "windows libraries: present in $prefix"
  exit 0
fi

packages=(zlib libpng1.6 libogg libvorbis opus flac libsndfile)
triplet=$($cc -dumpmachine)
log=$prefix/build.log
work=$prefix/build
rm -rf "$prefix"
mkdir -p "$work" "$sources"
: >"$log"

# fail MESSAGE: the end of the log, then the message.
fail() {
  tail -n 40 "$log" >&2
  echo "windows libraries: $1 (the whole log is $log)" >&2
  exit 1
}

# Fetches and unpacks each source package once, under a lock, since two builds may start together.
# apt checks every file against the archive's signed index.
fetch_sources() {
  local package dsc download=$sources/download
  mkdir -p "$download"
  for package in "${packages[@]}"; do
    [ -f "$sources/$package/.unpacked" ] && continue
    echo "windows libraries: fetching the source package $package"
    rm -rf "${download:?}"/* "${sources:?}/$package"
    (cd "$download" && apt-get source -q --download-only "$package") >>"$log" 2>&1 ||
      fail "apt-get source $package failed; run scripts/setup-debian.sh as root for the source entry"
    dsc=$(ls "$download"/*.dsc)
    dpkg-source -x "$dsc" "$sources/$package" >>"$log" 2>&1 || fail "cannot unpack $dsc"
    basename "$dsc" >"$sources/$package/.unpacked"
  done
  rm -rf "$download"
}

(
  flock 9
  fetch_sources
) 9>"$sources/.lock"

# The arithmetic flags of the project's own code: SSE2 on 32-bit x86, no fused multiply-adds, so
# that samples read or written convert as in the other builds.
cflags="-ffp-contract=off"
[[ $triplet == i686-* ]] && cflags="$cflags -msse2 -mfpmath=sse"

# Only these libraries' pkg-config files, none of the build machine's.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig

# The project's toolchain, with the prefix added to where libraries and headers are looked for.
cat >"$work/toolchain.cmake" <<EOF
include("$toolchain")
list(APPEND CMAKE_FIND_ROOT_PATH "$prefix")
EOF

# cmake_library NAME TARGET [OPTION ...]: configures, builds TARGET (all when empty) and installs.
cmake_library() {
  local name=$1 target=$2
  shift 2
  local build=$work/$name
  echo "windows libraries: building $name ($(cat "$sources/$name/.unpacked"))"
  {
    cmake -S "$sources/$name" -B "$build" -G Ninja -Wno-dev \
      -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
      -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" &&
      cmake --build "$build" ${target:+--target "$target"} &&
      cmake --install "$build"
  } >>"$log" 2>&1 || fail "building $name failed"
}

# zlib's own configure script, on a copy: it builds in its source folder.
echo "windows libraries: building zlib ($(cat "$sources/zlib/.unpacked"))"
cp -a "$sources/zlib" "$work/zlib"
(cd "$work/zlib" && CHOST=$triplet CC=$cc CFLAGS="-O2 $cflags" ./configure --static --prefix="$prefix" &&
  make -j"$(nproc)" libz.a && make install) >>"$log" 2>&1 || fail "building zlib failed"

cmake_library libpng1.6 "" -DPNG_SHARED=OFF -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_FILES=ON \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
cmake_library libogg "" -DINSTALL_DOCS=OFF
cmake_library libvorbis ""
# Opus with its configure script: its CMake files lack one in this release.
echo "windows libraries: building opus ($(cat "$sources/opus/.unpacked"))"
mkdir -p "$work/opus"
(cd "$work/opus" && "$sources/opus/configure" --host="$triplet" --prefix="$prefix" CC="$cc" \
  CFLAGS="-O2 $cflags" CPPFLAGS=-D_FORTIFY_SOURCE=0 --disable-shared --disable-doc --disable-extra-programs --disable-stack-protector \
  --disable-maintainer-mode &&
  make -j"$(nproc)" && make install) >>"$log" 2>&1 || fail "building opus failed"
cmake_library flac FLAC -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
  -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF \
  -DWITH_FORTIFY_SOURCE=OFF
# FLAC's header declares its functions as imports from a DLL unless told that the library is static.
cmake_library libsndfile "" -DCMAKE_C_FLAGS="$cflags -DFLAC__NO_DLL" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF -DENABLE_MPEG=OFF \
  -DINSTALL_MANPAGES=OFF -DENABLE_EXTERNAL_LIBS=ON

# What the packages install beyond the libraries and their headers.
rm -rf "$work" "$prefix/bin" "$prefix/share"
{
  echo "$recipe"
  cat "$sources"/*/.unpacked
} >"$stamp"
echo "windows libraries: built in $prefix in $SECONDS s"
