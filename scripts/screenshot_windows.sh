#!/usr/bin/env bash
# Takes a screenshot of arbalon.exe's main window under Wine: a private Xvfb
# and Wine session (scripts/wine_session.sh), the program run from a
# temporary copy of the build's bin folder (so no settings file is left
# behind), its window's client area grabbed and saved.
#
#   scripts/screenshot_windows.sh [bin folder] [output.png] [language file]
#
# Defaults: build/windows/bin, docs/screenshot-windows.png, English.lng.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/x_session.sh
source scripts/x_session.sh

if [[ ${1:-} == --in-session ]]; then
  work=$2
  out=$3
  (cd "$work" && exec wine arbalon.exe) >/dev/null 2>&1 &
  window=$(wait_window '^Arbalon v' 300)
  [[ -n $window ]] || { echo "screenshot_windows.sh: the window did not appear"; exit 1; }
  sleep 2  # let it paint, the avatar included
  # Wine's X window of a program's window is its client area.
  import -window "$window" +repage "$out"
  exit 0
fi

bin=${1:-build/windows/bin}
out=${2:-docs/screenshot-windows.png}
language=${3:-English.lng}
need_tools screenshot_windows.sh Xvfb xdotool import wine || exit 1
[[ -e $bin/arbalon.exe ]] || { echo "screenshot_windows.sh: $bin/arbalon.exe is missing; build it first"; exit 1; }

make_work arbalon-shot-windows
cp -r "$bin/arbalon.exe" "$bin/AVATAR.gif" "$bin/Lang" "$work/"
printf '[Main]\r\nLanguage=%s\r\n' "$language" >"$work/arbalon.ini"
mkdir -p "$(dirname "$out")"
ARBALON_WINE_DISPLAY=new scripts/wine_session.sh "$0" --in-session "$work" "$PWD/$out"
echo "Saved $out ($(identify -format '%wx%h' "$out"), $language)"
