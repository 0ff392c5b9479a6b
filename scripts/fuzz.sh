#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time from a small
# seed corpus. Any crash, hang, sanitizer report or memory blow-up fails.
#
#   ARBALON_FUZZ_SECONDS  time per target (default: 60 for the page import and
#                         the INI reader, 30 for each of the others)
#   ARBALON_FUZZ_BUILD    build folder (default build/fuzz, the preset's)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ARBALON_FUZZ_BUILD:-build/fuzz}

# target, its time by default, and the longest input worth trying.
targets=(
  "page_import 60 65536"
  "ini 60 65536"
  "read_in_hint 30 65536"
  "exact_odds 30 256"
  "language 30 65536"
  "sim_cli 30 16384"
)
names=()
for t in "${targets[@]}"; do names+=("${t%% *}_fuzz"); done

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${names[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do mkdir -p "$work/${t%% *}"; done

# Bytes given as decimal numbers.
bytes() { printf '%b' "$(printf '\\x%02x' "$@")"; }

cp tests/data/*.txt "$work/page_import/"
cp lang/*.lng "$work/ini/"

# The read-in hint: a choice byte (layout, current language, the others'
# order), then the page.
for page in tests/data/*.txt; do
  for choice in 0 1 2 3 4 9 10 17 36 75; do
    { bytes "$choice"; cat "$page"; } >"$work/read_in_hint/$(basename "$page" .txt)-$choice"
  done
done

# The exact odds: a flags byte, then skill, agility, charisma, armour, damage
# minimum and maximum, life points, strength and constitution of each side
# (a byte below 208 is that number plus 16), then a batch's wins and fights.
n() { for v in "$@"; do bytes $((v + 16)); done; }
{ bytes 1; n 50 40 30 60 2 6 0 10 10 45 45 20 66 1 5 40 10 10; bytes 0 0 0 0 0 0 2 88 0 0 0 0 0 0 3 232; } \
  >"$work/exact_odds/realistic"
{ bytes 3; n 60 40 80 0 5 40 0 0 0 45 45 20 200 4 30 0 0 0; } >"$work/exact_odds/double-attacks"
{ bytes 0; n 50 50 0 0; bytes 255 250; n 0 0 0 50 50 0; bytes 240; n 0 0 0 0 0; } \
  >"$work/exact_odds/edges"
# hits of 3001 to 3200 (a byte of 208, then the number's two bytes, low first):
# totals past 60000.
{ bytes 12; n 50 40 30 0; bytes 208 184 11 208 128 12; n 0 0 0 45 45 20 60 0 40 0 0 0; } \
  >"$work/exact_odds/past-60000"

# Language files as they are and saved in each other encoding (the mode byte
# modulo 3), in each place a program may find them (the mode divided by 4).
for file in lang/*.lng; do
  for mode in 0 1 2 4 9 14 15; do
    { bytes "$mode"; cat "$file"; } >"$work/language/$(basename "$file" .lng)-$mode"
  done
done

# arbalon-sim: the number of arguments, each ended by a NUL, then standard
# input; a first byte of 128 or more gives the JSON writer texts of its own.
# The target reads a fixture for a file an option names, chosen by the sum of
# the name's bytes ("b": tests/fuzz/opponents.csv).
sim() {
  local out=$1
  shift
  { bytes $#; for a in "$@"; do printf '%s\0' "$a"; done; } >"$work/sim_cli/$out"
}
sim json --read - --set edOurSkill=50 --exact --advise --histogram --format json
cat tests/data/page_firefox_enemy.txt >>"$work/sim_cli/json"
sim text --set=edEnemySkill=45 --set edEnemyDamageMax=12 --exact --no-batch --layout Opera
sim language --language ru --read=page --encoding utf-8 --format=json
sim refused --read - --layout Safari --format json
cat tests/data/page_opera_own.txt >>"$work/sim_cli/refused"
sim opponents --opponents b --plan 3 --set edOurSkill=50 --set edOurDamageMax=8 --exact --format json
sim bad --set edOurSkill=4x --help
{ bytes 128; printf '45\n-3\n24.2\n0-1\n\n\x98\xff"\\\x01\x7f'; } >"$work/sim_cli/writer"

artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
for t in "${targets[@]}"; do
  read -r target default_seconds max_len <<<"$t"
  seconds=${ARBALON_FUZZ_SECONDS:-$default_seconds}
  echo "--- ${target}_fuzz for ${seconds} s"
  if ! "$build/bin/${target}_fuzz" "$work/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      -artifact_prefix="$artifacts/${target}-" -print_final_stats=1 \
      >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "${target}_fuzz failed; reproducer in $artifacts" >&2
    status=1
  else
    grep -E '^(Done|stat::number_of_executed_units)' "$work/$target.log" || true
  fi
done
exit "$status"
