#!/usr/bin/env bash
# Builds the game for the browser into build/web (rubble.html, .js, .wasm and .data), setting
# up this machine first as scripts/setup.sh does; with `serve`, then serves it on this machine.
#   bash scripts/web.sh               (build only)
#   bash scripts/web.sh serve [port]  (build, then serve http://127.0.0.1:PORT/rubble.html; 8000)
set -euo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
bash scripts/setup.sh web
echo "web: the game is in build/web/rubble.html"

if [[ "${1:-}" == serve ]]; then
  port="${2:-8000}"
  echo "web: open http://127.0.0.1:$port/rubble.html (Ctrl-C stops the server)"
  # The test suite's server: WebAssembly with its own type, and the scenario scripts at /scenario/.
  exec node tests/web/serve.mjs build/web "$port"
fi
