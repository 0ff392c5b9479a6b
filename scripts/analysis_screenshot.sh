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
[[ -x $bin/arbalon ]] || { echo "analysis_screenshot.sh: $bin/arbalon is missing; build it first"; exit 1; }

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

# Types into the field whose centre is at (x, y) of the main window's client area.
type_at() {
  xdotool mousemove $((mx + $1)) $((my + $2)) click --repeat 3 1
  xdotool key ctrl+a BackSpace type "$3"
}
# The enemy group's fields (the group at 240,8; fields at x 171, min at 104).
type_at $((240 + 194)) $((8 + 52)) 45    # skill
type_at $((240 + 194)) $((8 + 74)) 45    # agility
type_at $((240 + 194)) $((8 + 118)) 20   # charisma
type_at $((240 + 194)) $((8 + 140)) 200  # armour
type_at $((240 + 127)) $((8 + 162)) 4    # damage min
type_at $((240 + 194)) $((8 + 162)) 12   # damage max
type_at $((240 + 194)) $((8 + 191)) 60   # life points
# Simulate, then F2 in the main window.
xdotool mousemove $((mx + 548)) $((my + 131)) click 1
sleep 2
xdotool mousemove $((mx + 100)) $((my + 400)) click 1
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
