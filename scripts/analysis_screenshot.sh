#!/usr/bin/env bash
# Takes a screenshot of the analysis window: starts Xvfb, runs bin/arbalon
# from a temporary copy of the build's bin folder with a sample matchup (the
# own numbers through the settings file, the enemy's typed into the fields),
# runs a batch, opens the analysis with F2, grabs it and saves it, then stops
# what it started.
#
#   scripts/analysis_screenshot.sh [bin folder] [output.png] [language file]
#
# Defaults: build/release/bin, docs/analysis.png, English.lng.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=${1:-build/release/bin}
out=${2:-docs/analysis.png}
language=${3:-English.lng}

for tool in Xvfb xwininfo xdotool import; do
  command -v "$tool" >/dev/null || { echo "analysis_screenshot.sh: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
for program in arbalon arbalon-layout; do
  [[ -x $bin/$program ]] || { echo "analysis_screenshot.sh: $bin/$program is missing; build it first"; exit 1; }
done

work=$(mktemp -d /tmp/arbalon-shot-XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bin"/. "$work/"
# Own: skill 50, agility 40, charisma 30, armour 100, damage 5-10.
printf '[Main]\r\nLanguage=%s\r\nInstantSimulate=0\r\n[Char]\r\nSila=60\r\nUmenie=50\r\nLovkost=40\r\nVinoslivost=70\r\nHarizma=30\r\nDospehi=100\r\nUronDown=5\r\nUronUp=10\r\n' \
  "$language" >"$work/arbalon.ini"

display=
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
    display=:$n
    break
  fi
done
[[ -n $display ]] || { echo "analysis_screenshot.sh: no free X display"; exit 1; }

Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && exec ./arbalon) >/dev/null 2>&1 &
pids+=($!)

find_window() {
  local name=$1 window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && break
    sleep 0.1
  done
  echo "$window"
}
main=$(find_window '^Arbalon v')
[[ -n $main ]] || { echo "analysis_screenshot.sh: the main window did not appear"; exit 1; }
sleep 1

geometry() { xwininfo -id "$1"; }
field() { sed -n "s/.*$1: *\(-\?[0-9]*\).*/\1/p" <<<"$2"; }
g=$(geometry "$main")
mx=$(field 'Absolute upper-left X' "$g")
my=$(field 'Absolute upper-left Y' "$g")

# Clicks the centre of a control of the main window, as arbalon-layout
# places it.
click() {
  local window name x y w h
  read -r window name x y w h < <("$bin/arbalon-layout" "$1")
  xdotool mousemove $((mx + x + w / 2)) $((my + y + h / 2)) click --repeat "${2:-1}" 1
}
type_into() {
  click "$1" 3
  xdotool key ctrl+a BackSpace type "$2"
}
type_into edEnemySkill 45
type_into edEnemyAgility 45
type_into edEnemyCharisma 20
type_into edEnemyArmour 200
type_into edEnemyDamageMin 4
type_into edEnemyDamageMax 12
type_into edEnemyLifePoints 60
# Simulate, then F2 in the main window.
click btnSimulate
sleep 2
click edOurSkill
xdotool key F2

analysis=$(find_window '^Arbalon: ')
[[ -n $analysis ]] || analysis=$(find_window 'Arbalon: ')
[[ -n $analysis ]] || { echo "analysis_screenshot.sh: the analysis window did not appear"; exit 1; }
sleep 2  # the figures and the advice, then the paint

g=$(geometry "$analysis")
x=$(field 'Absolute upper-left X' "$g")
y=$(field 'Absolute upper-left Y' "$g")
w=$(field 'Width' "$g")
h=$(field 'Height' "$g")
mkdir -p "$(dirname "$out")"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "Saved $out (${w}x${h}, $language)"
