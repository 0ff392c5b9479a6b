#!/usr/bin/env bash
# Takes a screenshot of arbalon.exe's analysis window under Wine: a private
# Xvfb and Wine session (scripts/wine_session.sh), the program run from a
# temporary copy of the build's bin folder with the sample matchup of
# scripts/analysis_screenshot.sh (the own numbers through the settings file,
# the enemy's typed into the fields), a batch, then F2; the window's client
# area is grabbed and saved.
#
#   scripts/analysis_screenshot_windows.sh [bin folder] [output.png] [language file]
#
# Defaults: build/windows/bin, docs/analysis-windows.png, English.lng.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/x_session.sh
source scripts/x_session.sh

if [[ ${1:-} == --in-session ]]; then
  work=$2
  out=$3
  places=$(cd "$work" && wine arbalon-layout.exe | tr -d '\r')
  (cd "$work" && exec wine arbalon.exe) >/dev/null 2>&1 &
  main=$(wait_window '^Arbalon v' 300)
  [[ -n $main ]] || { echo "analysis_screenshot_windows.sh: the main window did not appear"; exit 1; }
  sleep 1
  # The middle of a control of the main window, as the layout places it.
  click() {
    local x y
    read -r x y < <(awk -v name="$1" '$2 == name { print int($3 + $5 / 2), int($4 + $6 / 2) }' \
      <<<"$places")
    xdotool mousemove --window "$main" "$x" "$y" click 1
  }
  type_into() {
    click "$1"
    sleep 0.1
    xdotool key ctrl+a BackSpace type "$2"
  }
  sample_batch_then_analysis
  analysis=$(wait_window '^Arbalon: ' 300)
  [[ -n $analysis ]] || { echo "analysis_screenshot_windows.sh: the analysis window did not appear"; exit 1; }
  sleep 2  # the figures and the advice, then the paint
  # Wine's X window of a program's window is its client area.
  import -window "$analysis" +repage "$out"
  exit 0
fi

bin=${1:-build/windows/bin}
out=${2:-docs/analysis-windows.png}
language=${3:-English.lng}
need_tools analysis_screenshot_windows.sh Xvfb xdotool import wine || exit 1
for program in arbalon.exe arbalon-layout.exe; do
  [[ -e $bin/$program ]] || { echo "analysis_screenshot_windows.sh: $bin/$program is missing; build it first"; exit 1; }
done

make_work arbalon-shot-windows
cp -r "$bin/arbalon.exe" "$bin/arbalon-layout.exe" "$bin/AVATAR.gif" "$bin/Lang" "$work/"
write_sample_settings "$language" "$work/arbalon.ini"
mkdir -p "$(dirname "$out")"
ARBALON_WINE_DISPLAY=new scripts/wine_session.sh "$0" --in-session "$work" "$PWD/$out"
echo "Saved $out ($(identify -format '%wx%h' "$out"), $language)"
