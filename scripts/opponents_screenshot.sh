#!/usr/bin/env bash
# Takes screenshots of the opponents window and of the analysis window with
# the stat planner: starts Xvfb, runs bin/arbalon from a temporary copy of
# the build's bin folder with the sample own numbers (the settings file) and
# a sample opponents.csv, opens the opponents window with F3, selects a row,
# types the points to plan, grabs the window; then F2 and the analysis
# window with the plan. Stops what it started.
#
#   scripts/opponents_screenshot.sh [bin folder] [opponents.png] [plan.png] [language file]
#
# Defaults: build/release/bin, docs/opponents.png, docs/plan.png, English.lng.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/x_session.sh
source scripts/x_session.sh

bin=${1:-build/release/bin}
out=${2:-docs/opponents.png}
plan_out=${3:-docs/plan.png}
language=${4:-English.lng}

need_tools opponents_screenshot.sh Xvfb xwininfo xdotool import || exit 1
for program in arbalon arbalon-layout; do
  [[ -x $bin/$program ]] || { echo "opponents_screenshot.sh: $bin/$program is missing; build it first"; exit 1; }
done

make_work arbalon-shot
cp -r "$bin"/. "$work/"
write_sample_settings "$language" "$work/arbalon.ini"
write_sample_opponents "$work/opponents.csv"

start_xvfb 1440x900 || { echo "opponents_screenshot.sh: Xvfb did not start"; exit 1; }

(cd "$work" && exec ./arbalon) >/dev/null 2>&1 &
pids+=($!)

main=$(wait_window '^Arbalon v')
[[ -n $main ]] || { echo "opponents_screenshot.sh: the main window did not appear"; exit 1; }
sleep 1
# Clicks the centre of a control, as arbalon-layout places it in its window.
click() {  # click window control
  local x y w h
  read -r _ _ x y w h < <("$bin/arbalon-layout" "$2")
  xdotool mousemove --window "$1" $((x + w / 2)) $((y + h / 2)) click 1
}
click "$main" edOurSkill
xdotool key F3
opponents=$(wait_window '^Arbalon: ')
[[ -n $opponents ]] || { echo "opponents_screenshot.sh: the opponents window did not appear"; exit 1; }
sleep 2  # the odds, then the paint
read -r x y w h < <("$bin/arbalon-layout" --opponent-rows 5 | awk '$2 == "row" && $3 == 1 { print $4, $5, $6, $7 }')
xdotool mousemove --window "$opponents" $((x + 40)) $((y + h / 2)) click 1
click "$opponents" edPlanPoints
xdotool type 20
sleep 3  # the plan
grab_window "$opponents" "$out"
echo "Saved $out ($(identify -format '%wx%h' "$out"), $language)"

xdotool key F2
sleep 3
analysis=
for id in $(xdotool search --onlyvisible --name '^Arbalon: ' 2>/dev/null); do
  [[ $id == "$opponents" ]] || analysis=$id
done
[[ -n $analysis ]] || { echo "opponents_screenshot.sh: the analysis window did not appear"; exit 1; }
grab_window "$analysis" "$plan_out"
echo "Saved $plan_out ($(identify -format '%wx%h' "$plan_out"), $language)"
