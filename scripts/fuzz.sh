#!/usr/bin/env bash
# Builds the fuzz targets (setting up the machine first if needed) and runs each for a while.
#   bash scripts/fuzz.sh [--preset P] [--seconds N] [--jobs J] [target...]
# The preset is sanitize (the default) or fuzz; the targets default to all four:
# rubble_fuzz_scene, rubble_fuzz_prefs, rubble_fuzz_runner and rubble_fuzz_recipes.
#
# Each target runs for N seconds (default 60) on a working copy of its seed corpus in a
# temporary folder, gathered from content/ and tests/scenario/, so what it finds never lands in
# the repository. J targets (default 2) run at once, one process each. A crash, a leak, a
# timeout or a blown memory limit fails the run, naming the target and the reproducer, which is
# kept below build/<preset>/fuzz-crashes/<target>/. Each target's executions are printed.
set -euo pipefail

preset=sanitize
seconds=60
jobs=2
targets=()
while (($# > 0)); do
  case "$1" in
    --preset) preset=${2:?--preset needs a value}; shift 2 ;;
    --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a value}; shift 2 ;;
    -h | --help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(rubble_fuzz_scene rubble_fuzz_prefs rubble_fuzz_runner rubble_fuzz_recipes)
((${#targets[@]} > 0)) || targets=("${all[@]}")
for target in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $target "* ]] || { echo "fuzz: unknown target $target (${all[*]})" >&2; exit 2; }
done
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || { echo "fuzz: --seconds needs a whole number above 0" >&2; exit 2; }
[[ "$jobs" =~ ^[0-9]+$ && "$jobs" -gt 0 ]] || { echo "fuzz: --jobs needs a whole number above 0" >&2; exit 2; }

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
root=$PWD

bash scripts/setup.sh "$preset"
bin="$root/build/$preset/fuzz"
crashes="$root/build/$preset/fuzz-crashes"
for target in "${targets[@]}"; do
  [[ -x "$bin/$target" ]] || { echo "fuzz: $bin/$target was not built (is RUBBLE_FUZZ on in preset $preset?)" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/rubble-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Copies each file to the corpus with one leading byte, the target's choice of reader.
add_seeds() {
  local corpus=$1 reader=$2 file
  shift 2
  for file in "$@"; do
    [[ -f "$file" ]] || continue
    { printf "\\x$reader"; cat "$file"; } >"$corpus/$reader-$(basename "$(dirname "$file")")-$(basename "$file")"
  done
}

# The seed corpus of a target, in a folder of the run's own.
gather_seeds() {
  local target=$1 corpus=$2
  local c="$root/content"
  mkdir -p "$corpus"
  shopt -s nullglob globstar
  case "$target" in
    rubble_fuzz_scene)
      # Readers: 0 scene, 1 template, 2 material, 3 mesh, 4 animation, 5 build list,
      # 6 the content's settings, 7 the user's settings.
      add_seeds "$corpus" 00 "$c"/scenes/*.json
      add_seeds "$corpus" 01 "$c"/templates/**/*.json
      add_seeds "$corpus" 02 "$c"/materials/*.json
      add_seeds "$corpus" 03 "$c"/meshes/*.json
      add_seeds "$corpus" 04 "$c"/animations/*.json
      add_seeds "$corpus" 05 "$c"/build.json
      add_seeds "$corpus" 06 "$c"/settings.json
      add_seeds "$corpus" 07 "$c"/settings.json
      ;;
    rubble_fuzz_recipes)
      # Readers: 0 sound, 1 sprite, 2 structure, 3 town.
      add_seeds "$corpus" 00 "$c"/sounds/*.json
      add_seeds "$corpus" 01 "$c"/sprites/**/*.json
      add_seeds "$corpus" 02 "$c"/structures/*.json
      add_seeds "$corpus" 03 "$c"/towns/*.json
      ;;
    rubble_fuzz_runner)
      cp "$root"/tests/scenario/*.txt "$corpus"/
      ;;
    rubble_fuzz_prefs)
      # A store of the game's own making.
      RUBBLE_FUZZ_PREFS_SEED="$corpus" "$bin/$target" >/dev/null 2>&1
      ;;
  esac
  shopt -u nullglob globstar
}

# Runs one target; its report goes to $work/<target>.log, its result to $work/<target>.status.
run_target() {
  local target=$1
  local dir="$work/$target"
  mkdir -p "$dir/artifacts"
  gather_seeds "$target" "$dir/corpus"
  local status=0
  "$bin/$target" -max_total_time="$seconds" -timeout=15 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" -dict="$root/fuzz/dictionaries/${target#rubble_fuzz_}.dict" \
    "$dir/corpus" >"$work/$target.log" 2>&1 || status=$?
  echo "$status" >"$work/$target.status"
}

echo "fuzz: ${targets[*]} for ${seconds} s each, $jobs at once (preset $preset)"
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
for target in "${targets[@]}"; do
  log="$work/$target.log"
  status="$(cat "$work/$target.status" 2>/dev/null || echo missing)"
  execs="$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -n 1 || true)"
  mapfile -t found < <(find "$work/$target/artifacts" -type f | sort)
  if [[ "$status" == 0 && ${#found[@]} -eq 0 ]]; then
    printf 'fuzz: %-20s ok      %s executions in %s s\n' "$target" "${execs:-?}" "$seconds"
    continue
  fi
  failed=1
  mkdir -p "$crashes/$target"
  echo "fuzz: $target FAILED (exit status $status) after ${execs:-?} executions"
  grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error:|ALARM|.*Test unit written)' "$log" | head -n 20 | sed 's/^/    /' || true
  for file in "${found[@]}"; do
    cp "$file" "$crashes/$target/"
    echo "fuzz: $target reproducer: $crashes/$target/$(basename "$file")"
    echo "    run again: $bin/$target $crashes/$target/$(basename "$file")"
  done
  cp "$log" "$crashes/$target/last-run.log"
  echo "fuzz: $target full report: $crashes/$target/last-run.log"
done
exit "$failed"
