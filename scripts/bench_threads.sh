#!/usr/bin/env bash
# A batch on several threads against one, side by side in each run:
# - engine_bench's BM_ThreadsSideBySide: 20,000,000 fights on 1, 2, 4 and
#   every usable core (x2, x4, xall: the speed-ups over one thread; share:
#   xall over the core count), on the cores given, then again under
#   taskset -c 0,1 (x2 and xall there: 2 threads on 2 cores);
# - BM_SmallBatchThreads: small batches on one thread and on every core
#   (ratio: where threads start to pay) and the automatic choice.
# Targets (reported, not enforced): x4 >= 3.2 on 4 or more cores, share >=
# 0.8 on a quiet machine, x2 >= 1.6 under taskset -c 0,1.
#
#   scripts/bench_threads.sh [CPU LIST]    (default: every core; e.g. 0-7)
#
# Needs build/release (cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/release/bin/engine_bench
[[ -x $bench ]] || { echo "bench_threads.sh: $bench is missing; build the release preset"; exit 1; }
cpus=${1:-0-$(($(nproc) - 1))}
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg) before the runs"
echo "=== on cores $cpus ==="
taskset -c "$cpus" "$bench" --benchmark_filter='BM_ThreadsSideBySide|BM_SmallBatchThreads'
echo "=== on cores 0,1 (load $(cut -d' ' -f1-3 /proc/loadavg)) ==="
taskset -c 0,1 "$bench" --benchmark_filter='BM_ThreadsSideBySide'
echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
