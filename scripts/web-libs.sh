#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's own source packages, with Debian's
# Emscripten, and gathers them for the game's web configure.
#   bash scripts/web-libs.sh [deps folder]     (default build/web-deps)
#
# Debian's Emscripten ships its system libraries prebuilt, but not SDL, SDL_mixer, Bullet,
# SQLite or FreeType (its ports download them). Each of these is built here from the source
# package of the version Debian ships (that of the installed -dev package), through
# scripts/debian-source.sh, into a cache outside the clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/rubble/web/<package>-<version>-<switches hash>
# so that every clone and every fresh build folder share them, and a second run with the same
# versions and switches builds nothing. The deps folder then holds links to them: lib/ with the
# static libraries, include/ with their headers and the header-only libraries of the machine
# (glm, nlohmann-json, stb), which the web compiler must not take from /usr/include as a whole.
set -euo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
. scripts/debian-source.sh
deps="$(readlink -m "${1:-build/web-deps}")"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/rubble/web"
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
jobs="${RUBBLE_WEB_JOBS:-$(nproc)}"

if ! command -v emcc >/dev/null 2>&1 || [[ ! -f "$toolchain" ]]; then
  echo "web-libs: Debian's emscripten is not installed; scripts/web.sh installs it" >&2
  exit 1
fi
# Emscripten's tools are node scripts that need Debian's node modules (acorn); a node that is
# not Debian's does not look for them in /usr/share/nodejs.
if ! node -e "require.resolve('acorn')" >/dev/null 2>&1 && [[ -d /usr/share/nodejs/acorn ]]; then
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
fi
emcc_version="$(emcc -dumpversion)"

mkdir -p "$cache"

# The source package of an installed binary package, as "package<TAB>version"; fails with a
# hint when it is missing.
source_of() {
  local found
  found="$(debian_source_of "$1")"
  if [[ -z "$found" ]]; then
    echo "web-libs: $1 is not installed; scripts/web.sh installs it" >&2
    exit 1
  fi
  printf '%s\n' "$found"
}

# Where a library's build of these switches lives: keyed by package, version and a hash of
# the switches and the compiler's version. Sets `prefix`, and `built` to 1 when it is there.
cached_prefix() {
  local name=$1 version=$2
  shift 2
  local hash
  hash="$(printf '%s\n' "emcc $emcc_version" "$@" | sha256sum | cut -c1-12)"
  prefix="$cache/$name-$version-$hash"
  built=0
  if [[ -f "$prefix/.built" ]]; then built=1; fi
}

# The unpacked source of a package and version, shared by all its builds.
unpacked_source() {
  local package=$1 version=$2
  debian_source "$package" "$version" "$cache/apt" "$cache/source/$package-$version" >&2
  printf '%s\n' "$cache/source/$package-$version"
}

# Builds a CMake project of a source package into its cached prefix.
#   cmake_package BINARY_PACKAGE NAME SOURCE_SUBDIR SWITCHES...
cmake_package() {
  local binary=$1 name=$2 subdir=$3
  shift 3
  local package version
  IFS=$'\t' read -r package version < <(source_of "$binary")
  cached_prefix "$name" "$version" "$@"
  if ((built)); then
    printf '%s\n' "$prefix" >"$cache/.last-$name"
    return 0
  fi
  local source
  source="$(unpacked_source "$package" "$version")"
  echo "web-libs: building $name $version into $prefix"
  local work="$prefix.build"
  rm -rf "$work" "$prefix"
  emcmake cmake -S "$source/$subdir" -B "$work" -G Ninja -Wno-dev --log-level=WARNING \
    "-DCMAKE_TOOLCHAIN_FILE=$toolchain" "-DCMAKE_INSTALL_PREFIX=$prefix" -DCMAKE_BUILD_TYPE=Release \
    "$@" >"$work.log" 2>&1 || { tail -n 40 "$work.log" >&2; exit 1; }
  cmake --build "$work" --target install --parallel "$jobs" >>"$work.log" 2>&1 || { tail -n 40 "$work.log" >&2; exit 1; }
  rm -rf "$work" "$work.log"
  touch "$prefix/.built"
  printf '%s\n' "$prefix" >"$cache/.last-$name"
}

# SDL: window (the page's canvas), events, touch and audio, without threads.
cmake_package libsdl2-dev sdl2 . \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
sdl2="$(cat "$cache/.last-sdl2")"

# SDL_mixer playing WAV files only: the game's sounds are WAV.
cmake_package libsdl2-mixer-dev sdl2-mixer . \
  "-DSDL2_DIR=$sdl2/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_INSTALL=ON
mixer="$(cat "$cache/.last-sdl2-mixer")"

# Bullet as scripts/bullet.sh builds it, but on one thread: the page has no threads.
cmake_package libbullet-dev bullet . \
  -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBULLET2_MULTITHREADING=OFF \
  -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON
bullet="$(cat "$cache/.last-bullet")"

# FreeType reading TrueType fonts, without the compression and image libraries.
cmake_package libfreetype-dev freetype . \
  -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
freetype="$(cat "$cache/.last-freetype")"

# SQLite: the source package makes its one-file amalgamation with Tcl, on the build machine
# (the file is the same for every target); the web compiler then compiles that file alone.
sqlite_switches=(-O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0)
IFS=$'\t' read -r sqlite_package sqlite_version < <(source_of libsqlite3-dev)
cached_prefix sqlite3 "$sqlite_version" "${sqlite_switches[@]}"
sqlite="$prefix"
if ((!built)); then
  if ! command -v tclsh >/dev/null 2>&1; then
    echo "web-libs: SQLite's amalgamation needs Tcl (Debian's tcl); scripts/web.sh installs it" >&2
    exit 1
  fi
  source="$(unpacked_source "$sqlite_package" "$sqlite_version")"
  echo "web-libs: building sqlite3 $sqlite_version into $sqlite"
  work="$sqlite.build"
  rm -rf "$work" "$sqlite"
  mkdir -p "$work" "$sqlite/include" "$sqlite/lib"
  (cd "$work" && "$source/configure" --disable-tcl >"$work/configure.log" 2>&1 && make sqlite3.c >"$work/make.log" 2>&1) ||
    { tail -n 40 "$work"/*.log >&2; exit 1; }
  emcc "${sqlite_switches[@]}" -c "$work/sqlite3.c" -o "$work/sqlite3.o"
  emar rcs "$sqlite/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$sqlite/include/"
  rm -rf "$work"
  touch "$sqlite/.built"
fi

# The deps folder: links to the cached builds, remade on every run.
rm -rf "$deps"
mkdir -p "$deps/include" "$deps/lib"
for lib_prefix in "$sdl2" "$mixer" "$bullet" "$freetype" "$sqlite"; do
  for file in "$lib_prefix"/lib/*.a; do ln -s "$file" "$deps/lib/"; done
done
# SDL's headers and SDL_mixer's side by side, as the machine's packages put them.
mkdir -p "$deps/include/SDL2"
for header in "$sdl2"/include/SDL2/*.h "$mixer"/include/SDL2/*.h; do ln -sf "$header" "$deps/include/SDL2/"; done
ln -s "$bullet/include/bullet" "$deps/include/bullet"
ln -s "$freetype/include/freetype2" "$deps/include/freetype2"
ln -s "$sqlite/include/sqlite3.h" "$deps/include/sqlite3.h"
for header_only in glm nlohmann stb; do
  if [[ ! -d "/usr/include/$header_only" ]]; then
    echo "web-libs: /usr/include/$header_only is missing; scripts/web.sh installs it" >&2
    exit 1
  fi
  ln -s "/usr/include/$header_only" "$deps/include/$header_only"
done
echo "web-libs: libraries gathered in $deps"
