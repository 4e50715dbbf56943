#!/usr/bin/env bash
# Sets up this machine for Rubble and builds one CMake preset.
#   bash scripts/setup.sh [preset]      (dev, debug, sanitize, fuzz, tsan, release or web; default dev)
# Installs only the Debian packages that are missing, so on a machine that
# already has them it goes straight to the build.
set -euo pipefail

# Debian packages the build needs. Later parts of the game add theirs here.
PACKAGES=(
  cmake
  ninja-build
  g++
  pkg-config
  nlohmann-json3-dev
  libglm-dev
  libsqlite3-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  # Bullet: Debian's library, and what it takes to build its source package with the thread
  # support (scripts/bullet.sh): the source client's unpacker and the archive's keyring.
  libbullet-dev
  dpkg-dev
  xz-utils
  debian-archive-keyring
  # The windowed player: SDL for the window, touch and sound, OpenGL ES headers, stb for
  # images, FreeType for fonts, a font, and Mesa with a virtual display for the tests that take
  # pictures.
  libsdl2-dev
  libsdl2-mixer-dev
  libgles-dev
  libstb-dev
  libfreetype-dev
  fonts-dejavu-core
  libgl1-mesa-dri
  libegl1
  libgles2
  xvfb
  xauth
)

preset="${1:-dev}"

# The web build: Debian's Emscripten, and Tcl, which makes SQLite's one-file source.
WEB_PACKAGES=(
  emscripten
  tcl
)
if [[ "$preset" == web ]]; then
  PACKAGES+=("${WEB_PACKAGES[@]}")
fi
# The sanitizer and fuzzing builds use Clang, with its runtimes for the sanitizers and libFuzzer.
if [[ "$preset" == sanitize || "$preset" == fuzz ]]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

# Presets and build directories are relative to the repository root, so work
# from there wherever the script is called from.
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

export DEBIAN_FRONTEND=noninteractive

# Prints the packages of PACKAGES that are not fully installed, one a line.
missing_packages() {
  local pkg status
  for pkg in "${PACKAGES[@]}"; do
    # An unknown package makes dpkg-query fail; that counts as missing too.
    status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
    if [[ "$status" != "install ok installed" ]]; then
      printf '%s\n' "$pkg"
    fi
  done
}

# Tells the user how to install by hand, then gives up.
cannot_install() {
  local reason=$1
  shift
  {
    echo "setup: $reason"
    echo "setup: missing Debian packages: $*"
    echo "setup: install them as root, then run this script again:"
    echo "    apt-get update && apt-get install -y --no-install-recommends $*"
  } >&2
  exit 1
}

# True when apt's output says the package lists are absent or out of date.
lists_stale() {
  grep -Eq 'Unable to locate package|has no installation candidate|is not available|Unable to fetch some archives|Failed to fetch' "$1"
}

install_packages() {
  local -a as_root=()
  if [[ "$(id -u)" -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
      cannot_install "not running as root and sudo is not available." "$@"
    fi
    # sudo without a password prompt, or with one when someone is at the terminal.
    if ! sudo -n true 2>/dev/null; then
      if [[ ! -t 0 ]] || ! sudo -v; then
        cannot_install "not running as root and sudo did not work." "$@"
      fi
    fi
    # sudo may drop DEBIAN_FRONTEND from the environment; env passes it on.
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    cannot_install "apt-get not found; this script expects Debian or a derivative." "$@"
  fi

  local log
  log="$(mktemp)"
  # shellcheck disable=SC2064 # expand now: log is local to this function
  trap "rm -f '$log'" EXIT

  echo "setup: installing $*"
  if "${as_root[@]}" apt-get install -y --no-install-recommends "$@" 2>&1 | tee "$log"; then
    return 0
  fi
  if ! lists_stale "$log"; then
    echo "setup: apt-get install failed" >&2
    exit 1
  fi
  # A fresh machine has no package lists, an old one may list versions the
  # mirror no longer has: refresh them once and try again.
  echo "setup: package lists are missing or stale; running apt-get update"
  if ! "${as_root[@]}" apt-get update; then
    echo "setup: apt-get update failed" >&2
    exit 1
  fi
  if ! "${as_root[@]}" apt-get install -y --no-install-recommends "$@"; then
    echo "setup: apt-get install failed" >&2
    exit 1
  fi
}

mapfile -t missing < <(missing_packages)
if ((${#missing[@]} > 0)); then
  install_packages "${missing[@]}"
  mapfile -t missing < <(missing_packages)
  if ((${#missing[@]} > 0)); then
    echo "setup: still not installed after apt-get: ${missing[*]}" >&2
    exit 1
  fi
fi

# Bullet with its thread support, built once into build/bullet; the thread sanitizer's build
# links a build of its own, instrumented as the rest is.
if [[ "$preset" == tsan ]]; then
  bash scripts/bullet.sh tsan
else
  bash scripts/bullet.sh release
fi

if [[ "$preset" == web ]]; then
  # The content tools run on this machine at build time: the web build takes them from the
  # dev build. Then the libraries for the browser (built once, kept in a cache) and the game.
  cmake --preset dev
  cmake --build --preset dev --target rubble_soundgen rubble_towngen --parallel "$(nproc)"
  bash scripts/web-libs.sh build/web-deps
fi

cmake --preset "$preset"
cmake --build --preset "$preset" --parallel "$(nproc)"
