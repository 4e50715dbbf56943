#!/usr/bin/env bash
# Builds a preset (setting up the machine first if needed) and runs its tests.
#   bash scripts/test.sh [--sanitize | preset] [ctest arguments...]
# The preset defaults to dev; --sanitize picks the sanitizer build, tsan the thread sanitizer's
# build of the physics and ads tests.
set -euo pipefail

preset=dev
if (($# > 0)); then
  case "$1" in
    --sanitize) preset=sanitize; shift ;;
    -*) ;; # a ctest option, keep the default preset
    *) preset=$1; shift ;;
  esac
fi

# ctest reads CMakePresets.json from the current directory.
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

bash scripts/setup.sh "$preset"

# Undefined behaviour already aborts (-fno-sanitize-recover); a stack trace
# makes the report usable. Leave any options the caller set alone.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"

# A run that finds no tests is a broken build, not a pass.
exec ctest --preset "$preset" --output-on-failure --no-tests=error "$@"
