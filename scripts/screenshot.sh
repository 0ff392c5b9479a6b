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

bin=${1:-build/release/bin}
out=${2:-docs/screenshot.png}
language=${3:-English.lng}

for tool in Xvfb xwininfo xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
[[ -x $bin/arbalon ]] || { echo "screenshot.sh: $bin/arbalon is missing; build it first"; exit 1; }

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
printf '[Main]\r\nLanguage=%s\r\n' "$language" >"$work/arbalon.ini"

# A display number nobody uses.
display=
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
    display=:$n
    break
  fi
done
[[ -n $display ]] || { echo "screenshot.sh: no free X display"; exit 1; }

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && exec ./arbalon) >/dev/null 2>&1 &
pids+=($!)

window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Arbalon' 2>/dev/null | head -n1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "screenshot.sh: the window did not appear"; exit 1; }
sleep 1  # let it paint

geometry=$(xwininfo -id "$window")
x=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$geometry")
y=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$geometry")
w=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$geometry")
h=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$geometry")

mkdir -p "$(dirname "$out")"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "Saved $out (${w}x${h}, $language)"
