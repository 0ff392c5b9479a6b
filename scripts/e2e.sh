#!/usr/bin/env bash
# End-to-end test of the windowed program as a user meets it: under Xvfb with
# a window manager (openbox, for close and minimise requests) and a
# notification-area host (trayer), driven with xdotool. Runs bin/arbalon from
# a temporary copy of the build's bin folder, so every run starts without a
# settings file.
#
#   scripts/e2e.sh [bin folder]      (default: build/release/bin)
#
# Prints one line per check and "N passed, N failed"; exits non-zero on any
# failure. Stops every process it started.
set -uo pipefail
cd "$(dirname "$0")/.."

bin=${1:-build/release/bin}
# shellcheck source=scripts/x_session.sh
source scripts/x_session.sh

need_tools e2e.sh Xvfb openbox trayer xdotool xprop xwininfo xclip iconv
for program in arbalon arbalon-layout; do
  if [[ ! -x $bin/$program ]]; then
    echo "e2e.sh: $bin/$program is missing; build first (cmake --build --preset release)"
    failed=$((failed + 1))
  fi
done
((failed == 0)) || finish

make_work arbalon-e2e

# Where to click: the centre of a control's rectangle in its window's client
# area, from the layout table.
at() {
  local window name x y w h
  read -r window name x y w h < <("$bin/arbalon-layout" "$1") || return 1
  echo "$((x + w / 2)) $((y + h / 2))"
}

# --- The desktop: display, window manager, notification area ---------------
start_xvfb 1024x768 || { echo "e2e.sh: Xvfb did not start"; cat "$work/xvfb.log"; finish; }
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No session bus: Qt's icon then goes into the notification area that trayer
# hosts, as on a plain X11 desktop.
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

start_openbox ||
  { echo "e2e.sh: openbox did not start"; cat "$work/openbox.log"; finish; }

start_trayer ||
  { echo "e2e.sh: trayer did not start"; cat "$work/trayer.log"; finish; }

# --- The program -------------------------------------------------------------
app=$work/app
mkdir "$app"
cp -r "$bin/Lang" "$app/"
for f in "$bin"/arbalon "$bin"/arbalon-sim "$bin"/*.gif "$bin"/*.png "$bin"/*.ico; do
  [[ -e $f ]] && cp "$f" "$app/"
done
ini=$app/arbalon.ini
app_pid=
# A ThreadSanitizer build halts at its first report, with the uninstrumented
# Qt and X libraries left out; an AddressSanitizer build leaves out what the
# system libraries keep (other builds ignore both).
export TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/tests/e2e/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/tests/e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

start_program() {
  (cd "$app" && exec ./arbalon) >>"$work/arbalon.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
}

# The icon: the program's other visible window, inside the notification area.
tray_icon() {
  local w main
  main=$(main_window)
  for w in $(xdotool search --onlyvisible --class arbalon 2>/dev/null); do
    [[ $w == "$main" ]] && continue
    local width height
    read -r _ _ width height < <(window_box "$w")
    if [[ -n $width ]] && ((width <= 64 && height <= 64)); then
      echo "$w"
      return 0
    fi
  done
  return 1
}

close_main() {
  local w
  w=$(main_window)
  timeout 10 xdotool windowactivate --sync "$w" >/dev/null 2>&1 || timeout 10 xdotool windowfocus --sync "$w"
  xdotool key --clearmodifiers alt+F4
}
defaults_in_order() {
  ini_holds_defaults || return 1
  # [Main] before [Char].
  [[ $(grep -n '^\[Main\]' "$ini" | cut -d: -f1) -lt $(grep -n '^\[Char\]' "$ini" | cut -d: -f1) ]]
}

# The program's helpers that need the window: clicking a control by its name,
# typing into a field, the clipboard, the read-in's note.
click_in() {  # click_in window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
click_control() {  # click_control window name
  local xy
  xy=$(at "$2") || return 1
  # shellcheck disable=SC2086
  click_in "$1" $xy
}
type_into() {  # type_into window name text
  click_control "$1" "$2"
  xdotool sleep 0.2 key --clearmodifiers ctrl+a type --delay 20 "$3"
}
# A page as a Linux browser copies it: UTF-8 with bare line feeds.
copy_page() {
  iconv -f CP1251 -t UTF-8 "tests/data/$1" | tr -d '\r' >"$work/clipboard.txt"
  xclip -selection clipboard -i "$work/clipboard.txt"
  xclip -selection clipboard -o | cmp -s - "$work/clipboard.txt"
}
# The note beside btnRead: a visible tool-tip window of the program.
hint_window() {
  local w
  for w in $(xdotool search --onlyvisible --class arbalon 2>/dev/null); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
hint_shown() { hint_window >/dev/null; }
hint_gone() { ! hint_shown; }
main_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$(main_window)" ]]; }
shown_named() { [[ -n $(window_named "$1") ]]; }

# First run: a fresh folder.
start_program
check "the main window appears" wait_for 30 main_shown
((failed == 0)) || finish
check "the caption carries the four-part version and the author's site" caption_is_versioned
check "no settings file before the first close" test ! -e "$ini"
check "no icon while the window is shown" icon_absent

close_main
check "closing writes the settings file" wait_for 15 test -s "$ini"
check "the written settings are the defaults" defaults_in_order
check "closing hides the window" wait_for 10 main_hidden
check "closing puts the icon into the notification area" wait_for 10 icon_present
check "the program keeps running behind the icon" running

click_icon 1
check "a left click on the icon brings the window back" wait_for 10 main_shown
check "the icon is gone once the window is back" wait_for 10 icon_absent

# The secondary windows: shown modally from the main window's buttons,
# hidden again by their own close requests.
w=$(main_window)
activate "$w"
click_control "$w" btnHelp
check "btnHelp shows the help window" wait_for 10 shown_named 'Помощь'
# btnOptions where the help window, at the same place, leaves it uncovered.
read -r _ _ ox oy ow oh < <("$bin/arbalon-layout" btnOptions)
read -r _ _ _ _ help_width _ < <("$bin/arbalon-layout" HelpForm)
uncovered=$((help_width > ox ? help_width : ox))
click_in "$w" $(((uncovered + ox + ow) / 2)) $((oy + oh / 2))
sleep 0.5
check "the main window takes no clicks while the help window is shown" hidden_named 'Настройки'
activate "$(window_named 'Помощь')"
xdotool key --clearmodifiers alt+F4
check "Alt+F4 hides the help window" wait_for 10 hidden_named 'Помощь'
check "the main window stays shown" main_shown

# A secondary window minimised while shown comes back normal and in front at
# the next click on its button, and the main window takes input afterwards.
help_normal() {
  local h
  h=$(window_named 'Помощь')
  [[ -n $h ]] && viewable "$h" && ! iconic "$h"
}
help_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$(window_named 'Помощь')" ]]; }
activate "$w"
click_control "$w" btnHelp
wait_for 10 shown_named 'Помощь'
xdotool windowminimize "$(window_named 'Помощь')"
check "minimising the help window takes it off the screen" wait_for 10 hidden_named 'Помощь'
activate "$w"
click_control "$w" btnHelp
check "after a minimise btnHelp shows the help window normal" wait_for 10 help_normal
check "and in front, active" wait_for 10 help_active
activate "$(window_named 'Помощь')"
xdotool key --clearmodifiers alt+F4
wait_for 10 hidden_named 'Помощь'

# The countdown's "COFE" while the help window is shown: the box comes in
# front of it, active, and takes the answer.
stacked_above() {  # stacked_above upper lower
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x')
  local upper lower
  upper=$(grep -nix "$(printf '0x%x' "$1")" <<<"$order" | cut -d: -f1)
  lower=$(grep -nix "$(printf '0x%x' "$2")" <<<"$order" | cut -d: -f1)
  [[ -n $upper && -n $lower ]] && ((upper > lower))
}
box_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$(window_named Arbalon)" ]]; }
activate "$w"
click_control "$w" dtCountdown
xdotool key --clearmodifiers End Up Up Up
click_control "$w" btnCountdownStart
click_control "$w" btnHelp
wait_for 10 shown_named 'Помощь'
check "COFE comes while the help window is shown" wait_for 10 shown_named Arbalon
check "its box stands in front of the help window" \
  stacked_above "$(window_named Arbalon)" "$(window_named 'Помощь')"
check "and is the active window" wait_for 5 box_active
xdotool key --clearmodifiers Return
check "Return answers it" wait_for 5 hidden_named Arbalon
check "the help window stays shown" shown_named 'Помощь'
activate "$(window_named 'Помощь')"
xdotool key --clearmodifiers alt+F4
wait_for 10 hidden_named 'Помощь'

rm -f "$ini"
activate "$w"
click_control "$w" btnOptions
check "then btnOptions shows the options window" wait_for 10 shown_named 'Настройки'
options=$(window_named 'Настройки')
click_control "$options" rbOpera
click_control "$options" btnOptionsCancel
check "Отмена hides the options window" wait_for 10 hidden_named 'Настройки'
check "leaving the options window writes the new browser" \
  wait_for 10 sh -c "grep -q '^Brouser=Opera' '$ini'"

rm -f "$ini"
activate "$w"
type_into "$w" edOurStrength 77
xdotool windowminimize "$(main_window)"
check "minimising hides the window" wait_for 10 main_hidden
check "minimising puts the icon into the notification area" wait_for 10 icon_present
sleep 0.5
check "minimising writes no settings" test ! -e "$ini"

click_icon 3
sleep 1.5  # longer than a double-click
still_in_tray() { running && main_hidden && icon_present; }
check "a single right click leaves the program in the notification area" still_in_tray
main_normal() { main_shown && ! iconic "$(main_window)"; }
click_icon 1
check "a left click brings the minimised window back, normal" wait_for 10 main_normal
check "and takes the icon away" wait_for 10 icon_absent
xdotool windowminimize "$(main_window)"
wait_for 10 icon_present

click_icon 3 2
check "a right double-click on the icon ends the program with exit code 0" ended_with_zero
check "ending from the icon saves the own numbers typed before it" ini_has 'Sila=77'
check "and the choices of the moment" ini_has 'Brouser=Opera'

# Second run: stored own stats, language and choices.
cat >"$ini" <<'EOF'
[Main]
Brouser=Opera
Language=Russian.lng
InstantSimulate=0
[Char]
Sila=123
Umenie=45
Lovkost=6
Vinoslivost=78
Harizma=9
Dospehi=101
UronDown=11
UronUp=12
EOF
start_program
check "the second run starts" wait_for 30 main_shown
stored_again() {
  ini_has 'Brouser=Opera' && ini_has 'Language=Russian.lng' && ini_has 'InstantSimulate=0' &&
    ini_has 'Sila=123' && ini_has 'Umenie=45' && ini_has 'Lovkost=6' && ini_has 'Vinoslivost=78' &&
    ini_has 'Harizma=9' && ini_has 'Dospehi=101' && ini_has 'UronDown=11' && ini_has 'UronUp=12'
}
rm -f "$ini"
close_main
wait_for 10 main_hidden
check "the second run loads the stored own stats, language and choices" wait_for 10 stored_again
click_icon 1
wait_for 10 main_shown
w=$(main_window)

# A FireFox page copied on Linux, read in under the Opera layout: refused,
# with a note that says which layout reads it. The note covers no control: a
# click on btnSimulate right after it starts a long batch (two thousand
# million fights).
check "an LF copy of the own FireFox page is on the X clipboard" copy_page page_firefox_own.txt
activate "$w"
type_into "$w" edSimulationCount 2000000000
click_control "$w" btnRead
check "a refused read-in shows a note" wait_for 5 hint_shown
check "the note leaves the main window active" main_active
note_below_the_controls() {
  local id top wy lowest
  id=$(hint_window) || return 1
  top=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  wy=$(xwininfo -id "$w" | sed -n 's/.*Absolute upper-left Y: *//p')
  # The lowest edge of the controls placed on the window itself.
  lowest=$("$bin/arbalon-layout" | awk '$1 == "Main" && $5 > 0 && $6 > 0 && $2 != "MainForm" {
    if ($4 + $6 > m) m = $4 + $6 } END { print m }')
  ((top >= wy + lowest)) || { echo "  note at y $top, window at $wy, controls to $lowest"; return 1; }
}
check "the note stands below every control" note_below_the_controls
click_control "$w" btnSimulate
check "the click on btnSimulate after the note starts the batch" batch_busy
check "and takes the note away" wait_for 5 hint_gone

activate "$w"
click_control "$w" btnOptions
wait_for 10 shown_named 'Настройки'
options=$(window_named 'Настройки')
click_control "$options" rbFireFox
click_control "$options" btnOptionsOk
check "ОК hides the options window" wait_for 10 hidden_named 'Настройки'
activate "$w"
click_control "$w" btnRead
sleep 0.5
check "the LF page reads under FireFox, without a note" hint_gone

# A long batch: two thousand million fights, started with btnSimulate.
type_into "$w" edSimulationCount 2000000000
click_control "$w" btnSimulate
check "a long batch runs" batch_busy

rm -f "$ini"
close_main
wait_for 10 main_hidden
read_in_stored() {
  ini_has 'Brouser=FireFox' && ini_has 'Sila=45' && ini_has 'Umenie=38' && ini_has 'Lovkost=41' &&
    ini_has 'Vinoslivost=50' && ini_has 'Harizma=17' && ini_has 'Dospehi=27' &&
    ini_has 'UronDown=12' && ini_has 'UronUp=19'
}
check "the own numbers of the LF page were read in and are saved" wait_for 10 read_in_stored
check "the batch goes on behind the icon" batch_busy
rm -f "$ini"
click_icon 3 2
check "a right double-click during the batch ends the program with exit code 0" ended_with_zero
check "that end saves the settings too" read_in_stored

# Third run: the notification area goes away while the window is hidden
# behind it, then a desktop without one. The window is never hidden with no
# way back: it comes back, closing it then saves and ends the program.
rm -f "$ini"
start_program
check "the third run starts" wait_for 30 main_shown
close_main
wait_for 10 icon_present
kill "$trayer_pid"
wait "$trayer_pid" 2>/dev/null
check "the window comes back when the notification area goes" wait_for 15 main_shown
rm -f "$ini"
w=$(main_window)
xdotool windowminimize "$w"
minimised() { iconic "$w"; }
check "without a notification area minimising minimises the window" wait_for 10 minimised
check "without a notification area minimising adds no icon and saves nothing" \
  sh -c "! xdotool search --onlyvisible --class arbalon | grep -vx '$w' | grep -q . && test ! -e '$ini'"
activate "$w" || xdotool windowmap "$w"
wait_for 10 main_shown
close_main
check "without a notification area closing saves the settings" wait_for 15 test -s "$ini"
check "without a notification area closing ends the program with exit code 0" ended_with_zero

finish
