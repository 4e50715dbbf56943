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

# Chromium and the driver's npm package, installed when missing.
source "$here/browser.sh"
browser_ready smoke

node --test "$here/png.test.mjs" "$here/serve.test.mjs" >/dev/null || {
  echo "smoke: the driver's own tests fail (node --test tests/web/)" >&2
  exit 1
}

exec node "$here/smoke.mjs" --build "$build" "${driver_args[@]}"
