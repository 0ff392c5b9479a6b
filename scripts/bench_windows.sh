#!/usr/bin/env bash
# Speed of the Windows build under Wine, in one Wine session on a private
# display:
# - batches started with btnSimulate in the Win32 main window
#   (win32_window_bench.exe: 1000 fights are to take under 20 ms);
# - arbalon-sim.exe under Wine against the Linux arbalon-sim on the sample
#   matchup (that of scripts/run.sh) with 1,000,000 fights, alternately, the
#   median wall time of each (the Windows one is to be within 1.3 times the
#   Linux one), and the start-up alone (--no-batch) of each; then 20,000,000
#   fights on --threads 1, on --threads 4 and on every core in both (the
#   batches now run on every core, so a million fights is mostly start-up).
#
#   scripts/bench_windows.sh [runs]      (default: 7)
#
# Needs build/windows (cmake --build --preset windows) and build/release
# (cmake --build --preset release). Prints its figures; the targets are
# reported, not enforced.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --in-session ]]; then
  runs=$2
  # Figures with a decimal point whatever the session's locale.
  calc() { LC_ALL=C awk "$@"; }
  windows=$PWD/build/windows/bin
  linux=$PWD/build/release/bin
  echo "=== the Win32 window (win32_window_bench.exe) ==="
  (cd "$windows" && wine win32_window_bench.exe)

  matchup=(--set edOurSkill=50 --set edOurAgility=40 --set edOurCharisma=30 --set edOurArmour=100
    --set edOurDamageMin=5 --set edOurDamageMax=10 --set edEnemySkill=45 --set edEnemyAgility=45
    --set edEnemyCharisma=20 --set edEnemyArmour=200 --set edEnemyDamageMin=4
    --set edEnemyDamageMax=12 --set edEnemyLifePoints=90)
  # Milliseconds of one run of the command after it, its output dropped.
  time_ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
  }
  median() { printf '%s\n' "$@" | sort -n | calc '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  measure() {  # measure label args...
    local label=$1
    shift
    local win=() lin=() i
    for ((i = 0; i < runs; ++i)); do
      win+=("$(time_ms wine "$windows/arbalon-sim.exe" "$@")")
      lin+=("$(time_ms "$linux/arbalon-sim" "$@")")
    done
    local w l
    w=$(median "${win[@]}")
    l=$(median "${lin[@]}")
    printf '%-28s Wine %6d ms   Linux %6d ms   ratio %s\n' "$label" "$w" "$l" \
      "$(calc -v w="$w" -v l="$l" 'BEGIN { if (l > 0) printf "%.2f", w / l; else print "-" }')"
    last_ratio=$(calc -v w="$w" -v l="$l" 'BEGIN { if (l > 0) printf "%.3f", w / l; else print 0 }')
  }
  echo "=== arbalon-sim.exe under Wine against arbalon-sim on Linux (median of $runs) ==="
  measure "start-up only (--no-batch)" "${matchup[@]}" --no-batch
  measure "1,000,000 fights" "${matchup[@]}" --set edSimulationCount=1000000
  if calc -v r="$last_ratio" 'BEGIN { exit !(r <= 1.3) }'; then
    echo "1,000,000 fights: within 1.3 times the Linux time"
  else
    echo "1,000,000 fights: NOT within 1.3 times the Linux time"
  fi
  for threads in 1 4 "$(nproc)"; do
    measure "20,000,000 fights, $threads thread(s)" "${matchup[@]}" \
      --set edSimulationCount=20000000 --threads "$threads"
  done
  exit 0
fi

runs=${1:-7}
for f in build/windows/bin/win32_window_bench.exe build/windows/bin/arbalon-sim.exe \
  build/release/bin/arbalon-sim; do
  [[ -e $f ]] || { echo "bench_windows.sh: $f is missing; build the windows and release presets"; exit 1; }
done
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg); $(wine --version 2>/dev/null)"
ARBALON_WINE_DISPLAY=new scripts/wine_session.sh "$0" --in-session "$runs"
