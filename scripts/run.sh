#!/usr/bin/env bash
# Sets up the machine, builds Arbalon and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release/bin
if [[ -x $bin/arbalon && ( -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ) ]]; then
  cd "$bin" && exec ./arbalon
fi
if [[ -x $bin/arbalon ]]; then
  echo "No display found (DISPLAY is not set): showing a sample matchup with arbalon-sim instead."
  echo "To open the window, run this command again from a desktop session, or start $bin/arbalon there."
fi
exec "$bin/arbalon-sim" --exact \
  --set edOurSkill=50 --set edOurAgility=40 --set edOurCharisma=30 --set edOurArmour=100 \
  --set edOurDamageMin=5 --set edOurDamageMax=10 \
  --set edEnemySkill=45 --set edEnemyAgility=45 --set edEnemyCharisma=20 --set edEnemyArmour=200 \
  --set edEnemyDamageMin=4 --set edEnemyDamageMax=12 --set edEnemyLifePoints=90
