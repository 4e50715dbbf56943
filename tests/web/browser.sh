# Sourced by the scripts that drive the web build in a browser (tests/web/smoke.sh,
# bench/step/compare.sh): `browser_ready NAME` makes sure Debian's Chromium, node 20 or later
# and the driver's npm package pinned by tests/web/package-lock.json are here, installing what
# is missing, and exits with NAME in its message when it cannot.

browser_ready() {
  local who=$1
  local web
  web="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"
  export DEBIAN_FRONTEND=noninteractive

  # Chromium from Debian, installed only when missing, as root or with sudo; the package lists are
  # refreshed once when apt cannot find it.
  if ! [[ -x /usr/bin/chromium ]]; then
    local as_root=()
    if [[ "$(id -u)" -ne 0 ]]; then
      if ! command -v sudo >/dev/null 2>&1 || ! sudo -n true 2>/dev/null; then
        echo "$who: Chromium is missing; install it as root: apt-get install -y --no-install-recommends chromium" >&2
        exit 1
      fi
      as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
    fi
    echo "$who: installing chromium"
    if ! "${as_root[@]}" apt-get install -y --no-install-recommends chromium; then
      echo "$who: apt-get install failed; refreshing the package lists once"
      "${as_root[@]}" apt-get update
      "${as_root[@]}" apt-get install -y --no-install-recommends chromium
    fi
  fi

  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "$who: node and npm (node 20 or later) are needed to drive the browser" >&2
    exit 1
  fi
  if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)'; then
    echo "$who: node $(node --version) is too old; the driver needs node 20 or later" >&2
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
    cd "$web"
    if ! installed_matches_lock; then
      echo "$who: npm ci in tests/web"
      npm ci --no-audit --no-fund
    fi
  )
}
