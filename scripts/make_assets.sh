#!/usr/bin/env bash
# Draws the program's pictures into assets/: AVATAR.gif, a crossbow shooting a
# bolt into a target (an animation of a few frames, looping), and the program
# icon (arbalon.png, arbalon.ico), the loaded crossbow. Needs ImageMagick's
# convert (scripts/setup.sh installs it). The output is the same on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v convert >/dev/null || { echo "make_assets.sh: ImageMagick's convert is missing" >&2; exit 1; }

out=assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wood='#7a4a22'
steel='#4a4f58'
string='#f2f2f2'
bolt='#3b2a1a'
fletch='#c0282d'

# One frame of 100 x 100. $1: the string's x at the middle (22 drawn, 40 at
# rest), $2: the bolt's tail x, or "none", $3: the output file.
frame() {
  local pull=$1 tail=$2 file=$3
  local draw=(
    -fill none -stroke '#b8a67a' -strokewidth 1 -draw "line 0,93 99,93"
    # The target on its post.
    -stroke '#6b5a3a' -strokewidth 3 -draw "line 90,70 90,92"
    -stroke '#222222' -strokewidth 1 -fill white -draw "circle 90,60 90,49"
    -fill '#d02a2a' -draw "circle 90,60 90,52"
    -fill white -draw "circle 90,60 90,56"
    -fill '#d02a2a' -draw "circle 90,60 90,58"
    # The stock and the grip.
    -stroke "$wood" -strokewidth 7 -fill none -draw "line 6,60 44,60"
    -strokewidth 5 -draw "line 14,62 8,76"
    # The bow and its string.
    -stroke "$steel" -strokewidth 4 -draw "path 'M 38,34 Q 52,60 38,86'"
    -stroke "$string" -strokewidth 1 -draw "path 'M 38,34 L $pull,60 L 38,86'"
  )
  if [[ $tail != none ]]; then
    local tip=$((tail + 24))
    draw+=(
      -stroke "$bolt" -strokewidth 2 -draw "line $tail,60 $tip,60"
      -stroke "$fletch" -strokewidth 2 -draw "line $tail,57 $((tail + 5)),60"
      -draw "line $tail,63 $((tail + 5)),60"
    )
  fi
  convert -size 100x100 xc:'#f4ead2' "${draw[@]}" +dither -colors 64 "$file"
}

frame 22 22 "$work/0.gif"    # drawn and loaded
frame 40 40 "$work/1.gif"    # released
frame 40 54 "$work/2.gif"
frame 40 64 "$work/3.gif"    # in the target
frame 22 none "$work/4.gif"  # drawn again, no bolt yet

convert -delay 90 "$work/0.gif" -delay 8 "$work/1.gif" "$work/2.gif" -delay 120 "$work/3.gif" \
  -delay 40 "$work/4.gif" -loop 0 "$out/AVATAR.gif"

# The icon: the loaded crossbow on a transparent square, 32 x 32, 256 colours.
convert -size 100x100 xc:none \
  -stroke "$wood" -strokewidth 9 -fill none -draw "line 6,50 70,50" -strokewidth 7 -draw "line 18,53 10,72" \
  -stroke "$steel" -strokewidth 7 -draw "path 'M 60,12 Q 84,50 60,88'" \
  -stroke "$string" -strokewidth 3 -draw "path 'M 60,12 L 30,50 L 60,88'" \
  -stroke "$fletch" -strokewidth 5 -draw "line 30,50 94,50" \
  -resize 32x32 "$work/icon.png"
convert "$work/icon.png" -strip -define png:exclude-chunks=date,time -colors 256 "PNG32:$out/arbalon.png"
convert "$work/icon.png" -define icon:auto-resize=32,16 "$out/arbalon.ico"
echo "make_assets.sh: wrote $out/AVATAR.gif, $out/arbalon.png, $out/arbalon.ico"
