#!/usr/bin/env bash
# Builds Bullet with its thread support from Debian's own source package, into the build folder.
#   bash scripts/bullet.sh [flavour]      (release, the default, or tsan)
#
# Debian's binary package is built without the thread support, so the game's physics would run
# on one core. This takes the source package of the very version Debian ships (that of the
# installed libbullet-dev), with Debian's patches applied, and builds its static libraries with
# BULLET2_MULTITHREADING and Bullet's own task scheduler. The tsan flavour is the same build
# instrumented for the thread sanitizer, so that it sees the scheduler's own synchronisation.
#
# The source comes through scripts/debian-source.sh, on a package configuration of this
# project's own below build/bullet/apt: the machine's source lists stay as they are, no root is
# needed, and the download is checked against the signed index of Debian's archive.
#
# Everything is kept: a second run with the same version and switches does nothing.
set -euo pipefail

flavour="${1:-release}"
case "$flavour" in
  release) flags="" ;;
  tsan) flags="-fsanitize=thread" ;;
  *) echo "bullet: unknown flavour '$flavour' (release or tsan)" >&2; exit 2 ;;
esac

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
root="$PWD/build/bullet"

# The version of Debian's binary package on this machine; its source package is the one to build.
version="$(dpkg-query -W -f='${source:Version}' libbullet-dev 2>/dev/null || true)"
if [[ -z "$version" ]]; then
  echo "bullet: libbullet-dev is not installed; scripts/setup.sh installs it" >&2
  exit 1
fi

# The switches of the build: anything that changes them rebuilds.
switches=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DUSE_DOUBLE_PRECISION=OFF
  -DBULLET2_MULTITHREADING=ON
  -DBUILD_BULLET3=OFF
  -DBUILD_EXTRAS=OFF
  -DBUILD_BULLET2_DEMOS=OFF
  -DBUILD_OPENGL3_DEMOS=OFF
  -DBUILD_CPU_DEMOS=OFF
  -DBUILD_UNIT_TESTS=OFF
  -DBUILD_ENET=OFF
  -DBUILD_CLSOCKET=OFF
  -DUSE_GRAPHICAL_BENCHMARK=OFF
  -DINSTALL_LIBS=ON
  "-DCMAKE_C_FLAGS=$flags"
  "-DCMAKE_CXX_FLAGS=$flags"
)
prefix="$root/$flavour"
stamp="$prefix/built-from"
wanted="$(printf '%s\n' "bullet $version" "${switches[@]}")"
if [[ -f "$stamp" && "$(cat "$stamp")" == "$wanted" ]]; then
  exit 0
fi

# The source package, fetched once for every flavour.
. scripts/debian-source.sh
source_dir="$root/source/$version"
debian_source bullet "$version" "$root/apt" "$source_dir"
if [[ ! -f "$source_dir/CMakeLists.txt" ]]; then
  echo "bullet: the source package did not unpack" >&2
  exit 1
fi

echo "bullet: building $version ($flavour) into $prefix"
work="$root/$flavour-build"
rm -rf "$work" "$prefix"
cmake -S "$source_dir" -B "$work" -G Ninja -Wno-dev --log-level=WARNING \
  "-DCMAKE_INSTALL_PREFIX=$prefix" "${switches[@]}" >/dev/null
cmake --build "$work" --target install --parallel "$(nproc)" >/dev/null
rm -rf "$work"
printf '%s\n' "$wanted" >"$stamp"
