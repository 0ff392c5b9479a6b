#!/usr/bin/env bash
# Takes screenshots of arbalon.exe's opponents window and of its analysis
# window with the stat planner under Wine: a private Xvfb and Wine session
# (scripts/wine_session.sh), the program run from a temporary copy of the
# build's bin folder with the sample own numbers and opponents of
# scripts/opponents_screenshot.sh; F3, a row selected, the points to plan
# typed, then F2. Each window's client area is grabbed and saved.
#
#   scripts/opponents_screenshot_windows.sh [bin folder] [opponents.png] [plan.png] [language file]
#
# Defaults: build/windows/bin, docs/opponents-windows.png,
# docs/plan-windows.png, English.lng.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/x_session.sh
source scripts/x_session.sh

if [[ ${1:-} == --in-session ]]; then
  work=$2
  out=$3
  plan_out=$4
  places=$(cd "$work" && wine arbalon-layout.exe | tr -d '\r')
  (cd "$work" && exec wine arbalon.exe) >/dev/null 2>&1 &
  main=$(wait_window '^Arbalon v' 300)
  [[ -n $main ]] || { echo "opponents_screenshot_windows.sh: the main window did not appear"; exit 1; }
  sleep 1
  # The middle of a control in its window, as the layout places it.
  click() {  # click window control
    local x y
    read -r x y < <(awk -v name="$2" '$2 == name { print int($3 + $5 / 2), int($4 + $6 / 2) }' \
      <<<"$places")
    xdotool mousemove --window "$1" "$x" "$y" click 1
  }
  click "$main" edOurSkill
  xdotool key F3
  opponents=$(wait_window '^Arbalon: ' 300)
  [[ -n $opponents ]] || { echo "opponents_screenshot_windows.sh: the opponents window did not appear"; exit 1; }
  sleep 2  # the odds, then the paint
  read -r x y _ h < <(cd "$work" && wine arbalon-layout.exe --opponent-rows 5 | tr -d '\r' |
    awk '$2 == "row" && $3 == 1 { print $4, $5, $6, $7 }')
  xdotool mousemove --window "$opponents" $((x + 40)) $((y + h / 2)) click 1
  click "$opponents" edPlanPoints
  xdotool type 20
  sleep 3  # the plan
  # Wine's X window of a program's window is its client area.
  import -window "$opponents" +repage "$out"
  xdotool key F2
  sleep 3
  analysis=
  for id in $(xdotool search --onlyvisible --name '^Arbalon: ' 2>/dev/null); do
    [[ $id == "$opponents" ]] || analysis=$id
  done
  [[ -n $analysis ]] || { echo "opponents_screenshot_windows.sh: the analysis window did not appear"; exit 1; }
  import -window "$analysis" +repage "$plan_out"
  exit 0
fi

bin=${1:-build/windows/bin}
out=${2:-docs/opponents-windows.png}
plan_out=${3:-docs/plan-windows.png}
language=${4:-English.lng}
need_tools opponents_screenshot_windows.sh Xvfb xdotool import wine || exit 1
for program in arbalon.exe arbalon-layout.exe; do
  [[ -e $bin/$program ]] || { echo "opponents_screenshot_windows.sh: $bin/$program is missing; build it first"; exit 1; }
done

make_work arbalon-shot-windows
cp -r "$bin/arbalon.exe" "$bin/arbalon-layout.exe" "$bin/AVATAR.gif" "$bin/Lang" "$work/"
write_sample_settings "$language" "$work/arbalon.ini"
write_sample_opponents "$work/opponents.csv"
mkdir -p "$(dirname "$out")" "$(dirname "$plan_out")"
[[ $out == /* ]] || out=$PWD/$out
[[ $plan_out == /* ]] || plan_out=$PWD/$plan_out
ARBALON_WINE_DISPLAY=new scripts/wine_session.sh "$0" --in-session "$work" "$out" "$plan_out"
echo "Saved $out ($(identify -format '%wx%h' "$out"), $language)"
echo "Saved $plan_out ($(identify -format '%wx%h' "$plan_out"), $language)"
