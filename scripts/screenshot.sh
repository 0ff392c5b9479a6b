#!/usr/bin/env bash
# Takes a screenshot of the main window: starts Xvfb, runs bin/arbalon from a
# temporary copy of the build's bin folder (so no settings file is left
# behind), grabs the window and saves it, then stops what it started.
#
#   scripts/screenshot.sh [bin folder] [output.png] [language file]
#
# Defaults: build/release/bin, docs/screenshot.png, English.lng. The language
# is chosen the way the user chooses it: through the settings file beside the
# program.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/x_session.sh
source scripts/x_session.sh

bin=${1:-build/release/bin}
out=${2:-docs/screenshot.png}
language=${3:-English.lng}

need_tools screenshot.sh Xvfb xwininfo xdotool import || exit 1
[[ -x $bin/arbalon ]] || { echo "screenshot.sh: $bin/arbalon is missing; build it first"; exit 1; }

make_work arbalon-shot
cp -r "$bin"/. "$work/"
printf '[Main]\r\nLanguage=%s\r\n' "$language" >"$work/arbalon.ini"

start_xvfb 1024x768 || { echo "screenshot.sh: Xvfb did not start"; exit 1; }

(cd "$work" && exec ./arbalon) >/dev/null 2>&1 &
pids+=($!)

window=$(wait_window '^Arbalon')
[[ -n $window ]] || { echo "screenshot.sh: the window did not appear"; exit 1; }
sleep 1  # let it paint

grab_window "$window" "$out"
echo "Saved $out ($(identify -format '%wx%h' "$out"), $language)"
