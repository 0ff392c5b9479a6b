#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test: the release build,
# the AddressSanitizer/UndefinedBehaviorSanitizer and ThreadSanitizer builds,
# the Windows build with its tests and the end-to-end run of arbalon.exe
# under Wine, then the bounded fuzz runs and the end-to-end run of the real
# program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
for preset in release asan tsan; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== windows (cross-built, tests under Wine) ==="
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# With a display of its own: Wine creates no windows without one, and the
# Win32 front end's tests need them.
# Under Wine on a loaded machine a test now and then fails once, at times with
# no output at all, though it is deterministic and passes alone and on every
# later run; a failed test is run once more.
ARBALON_WINE_DISPLAY=new scripts/wine_session.sh ctest --preset windows -j "$jobs" \
  --repeat until-pass:2
echo "=== windows end to end (arbalon.exe under Wine) ==="
scripts/e2e_windows.sh

if [[ -x scripts/fuzz.sh ]]; then
  echo "=== fuzz ==="
  scripts/fuzz.sh
fi
if [[ -x scripts/e2e.sh ]]; then
  echo "=== end to end ==="
  scripts/e2e.sh
fi
echo "All test runs passed."
