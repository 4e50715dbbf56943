#!/usr/bin/env bash
# The physics step natively and in the browser in one run (see bench/step/compare.mjs):
#   bash bench/step/compare.sh [--repeats N] [--out FILE]
# Builds rubble_physics_step in the dev build and in the web build (scripts/web.sh sets the
# latter up first when it is missing), installs Chromium and the browser driver when missing,
# then runs the native program and the browser's one after the other and prints both.
set -euo pipefail

here="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"
repo="$(readlink -f "$here/../..")"
cd "$repo"

# The web set-up makes both builds (the dev build gives the web one its content tools).
[[ -f build/web/build.ninja && -f build/dev/build.ninja ]] || bash scripts/web.sh
cmake --build --preset dev --target rubble_physics_step
# The preset sets what Emscripten's tools need (NODE_PATH).
cmake --build --preset web --target rubble_physics_step

source tests/web/browser.sh
browser_ready compare

exec node "$here/compare.mjs" --native build/dev/bench/rubble_physics_step --web build/web "$@"
