#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time from a small
# seed corpus. Any crash, hang, sanitizer report or memory blow-up fails.
#
#   ARBALON_FUZZ_SECONDS  time per target (default 60)
#   ARBALON_FUZZ_BUILD    build folder (default build/fuzz, the preset's)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${ARBALON_FUZZ_SECONDS:-60}
build=${ARBALON_FUZZ_BUILD:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target page_import_fuzz ini_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/page_import" "$work/ini"
cp tests/data/*.txt "$work/page_import/"
cp lang/*.lng "$work/ini/"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
for target in page_import ini; do
  echo "--- ${target}_fuzz for ${seconds} s"
  if ! "$build/bin/${target}_fuzz" "$work/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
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
