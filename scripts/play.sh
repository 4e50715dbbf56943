#!/usr/bin/env bash
# Builds the game (setting up the machine first if needed) and starts it.
#   bash scripts/play.sh [arguments for the game]
set -euo pipefail

root="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"

bash "$root/scripts/setup.sh" dev
# Stay in the caller's directory so relative paths among the arguments work;
# the game finds its content on its own.
exec "$root/build/dev/src/rubble" "$@"
