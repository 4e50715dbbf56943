#!/usr/bin/env bash
# The web build's smoke test in headless Chromium (see tests/web/README.md):
#   bash tests/web/smoke.sh [build dir] [--pictures DIR] [--timeout SECONDS] [--verbose]
# The build dir defaults to build/web. Installs Chromium (Debian's package) when it is missing
# and the driver's one npm package into tests/web/node_modules, then plays the build.
# Exits non-zero with the reasons on any failure.
set -euo pipefail

here="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"
repo="$(readlink -f "$here/../..")"

build="$repo/build/web"
driver_args=()
while (($# > 0)); do
  case "$1" in
    --pictures | --timeout)
      if (($# < 2)); then
        echo "smoke: $1 needs a value" >&2
        exit 2
      fi
      value="$2"
      # The driver runs from elsewhere: a relative folder is the caller's.
      [[ "$1" == --pictures ]] && value="$(readlink -m "$value")"
      driver_args+=("$1" "$value")
      shift 2
      ;;
    --verbose)
      driver_args+=("$1")
      shift
      ;;
    -h | --help)
      sed -n '2,6p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    -*)
      echo "smoke: unknown option $1" >&2
      exit 2
      ;;
    *)
      build="$1"
      shift
      ;;
  esac
done

build="$(readlink -f "$build")"
if [[ ! -f "$build/rubble.html" ]]; then
  echo "smoke: no web build in $build (rubble.html is missing); build it first" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# Chromium from Debian, installed only when missing, as root or with sudo; the package lists are
# refreshed once when apt cannot find it.
if ! [[ -x /usr/bin/chromium ]]; then
  as_root=()
  if [[ "$(id -u)" -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1 || ! sudo -n true 2>/dev/null; then
      echo "smoke: Chromium is missing; install it as root: apt-get install -y --no-install-recommends chromium" >&2
      exit 1
    fi
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
  fi
  echo "smoke: installing chromium"
  if ! "${as_root[@]}" apt-get install -y --no-install-recommends chromium; then
    echo "smoke: apt-get install failed; refreshing the package lists once"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" apt-get install -y --no-install-recommends chromium
  fi
fi

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "smoke: node and npm (node 20 or later) are needed to drive the browser" >&2
  exit 1
fi
if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)'; then
  echo "smoke: node $(node --version) is too old; the driver needs node 20 or later" >&2
  exit 1
fi

# The driver's packages exactly as the lock file pins them; npm ci only when what is installed
# differs from the lock.
installed_matches_lock() {
  node -e '
    const fs = require("fs");
    const lock = JSON.parse(fs.readFileSync("package-lock.json", "utf8")).packages;
    const kept = JSON.parse(fs.readFileSync("node_modules/.package-lock.json", "utf8")).packages;
    for (const [name, entry] of Object.entries(lock))
      if (name && kept[name]?.version !== entry.version) process.exit(1);
  ' 2>/dev/null
}
(
  cd "$here"
  if ! installed_matches_lock; then
    echo "smoke: npm ci in tests/web"
    npm ci --no-audit --no-fund
  fi
)

node --test "$here/png.test.mjs" "$here/serve.test.mjs" >/dev/null || {
  echo "smoke: the driver's own tests fail (node --test tests/web/)" >&2
  exit 1
}

exec node "$here/smoke.mjs" --build "$build" "${driver_args[@]}"
