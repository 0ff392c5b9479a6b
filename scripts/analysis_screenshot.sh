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
# shellcheck source=scripts/x_session.sh
source scripts/x_session.sh

bin=${1:-build/release/bin}
out=${2:-docs/analysis.png}
language=${3:-English.lng}

need_tools analysis_screenshot.sh Xvfb xwininfo xdotool import || exit 1
for program in arbalon arbalon-layout; do
  [[ -x $bin/$program ]] || { echo "analysis_screenshot.sh: $bin/$program is missing; build it first"; exit 1; }
done

make_work arbalon-shot
cp -r "$bin"/. "$work/"
write_sample_settings "$language" "$work/arbalon.ini"

start_xvfb 1440x900 || { echo "analysis_screenshot.sh: Xvfb did not start"; exit 1; }

(cd "$work" && exec ./arbalon) >/dev/null 2>&1 &
pids+=($!)

main=$(wait_window '^Arbalon v')
[[ -n $main ]] || { echo "analysis_screenshot.sh: the main window did not appear"; exit 1; }
sleep 1
read -r mx my _ _ < <(window_box "$main")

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
sample_batch_then_analysis

analysis=$(wait_window '^Arbalon: ')
[[ -n $analysis ]] || analysis=$(wait_window 'Arbalon: ')
[[ -n $analysis ]] || { echo "analysis_screenshot.sh: the analysis window did not appear"; exit 1; }
sleep 2  # the figures and the advice, then the paint

grab_window "$analysis" "$out"
echo "Saved $out ($(identify -format '%wx%h' "$out"), $language)"
