#!/usr/bin/env bash
# End-to-end test of the windowed program as a user meets it: under Xvfb with
# a window manager (openbox, for close and minimise requests) and a
# notification-area host (trayer), driven with xdotool. Runs bin/arbalon from
# a temporary copy of the build's bin folder, so every run starts without a
# settings file. The steps are scripts/e2e_scenario.sh's; this script says
# how the Qt window is started and found, and adds the checks of Qt's own
# windows (tool-tip notes, a minimised help window, COFE in front of it).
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

# A control's rectangle in its window's client area, from the layout table,
# and where to click it: the centre.
place() {
  local x y w h
  read -r _ _ x y w h < <("$bin/arbalon-layout" "$1") || return 1
  echo "$x $y $w $h"
}
opponent_cell() {  # opponent_cell row|remove R
  "$bin/arbalon-layout" --opponent-rows "$opponent_rows" |
    awk -v what="$1" -v r="$2" '$2 == what && $3 == r { print $4, $5, $6, $7; found = 1 }
      END { exit !found }'
}
at() {
  local x y w h
  read -r x y w h < <(place "$1") || return 1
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
# A page as a Linux browser copies it: UTF-8 with bare line feeds. A name
# is one of tests/data, a path any file.
copy_page() {
  local page=$1
  [[ $page == */* ]] || page=tests/data/$page
  iconv -f CP1251 -t UTF-8 "$page" | tr -d '\r' >"$work/clipboard.txt"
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

# shellcheck source=scripts/e2e_scenario.sh
source scripts/e2e_scenario.sh

after_help_modal() {
  help_minimised_while_shown
  countdown_box_over_help
}
# A secondary window minimised while shown comes back normal and in front at
# the next click on its button, and the main window takes input afterwards.
help_minimised_while_shown() {
  help_normal() {
    local h
    h=$(window_named 'Help')
    [[ -n $h ]] && viewable "$h" && ! iconic "$h"
  }
  help_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$(window_named 'Help')" ]]; }
  activate "$w"
  click_control "$w" btnHelp
  wait_for 10 shown_named 'Help'
  xdotool windowminimize "$(window_named 'Help')"
  check "minimising the help window takes it off the screen" wait_for 10 hidden_named 'Help'
  activate "$w"
  click_control "$w" btnHelp
  check "after a minimise btnHelp shows the help window normal" wait_for 10 help_normal
  check "and in front, active" wait_for 10 help_active
  close_named 'Help'
  wait_for 10 hidden_named 'Help'
}

# The countdown's "COFE" while the help window is shown: the box comes in
# front of it, active, and takes the answer.
countdown_box_over_help() {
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
  wait_for 10 shown_named 'Help'
  check "COFE comes while the help window is shown" wait_for 10 shown_named Arbalon
  check "its box stands in front of the help window" \
    stacked_above "$(window_named Arbalon)" "$(window_named 'Help')"
  check "and is the active window" wait_for 5 box_active
  xdotool key --clearmodifiers Return
  check "Return answers it" wait_for 5 hidden_named Arbalon
  check "the help window stays shown" shown_named 'Help'
  close_named 'Help'
  wait_for 10 hidden_named 'Help'
}

# The first run ends from the icon.
after_minimise_to_tray() {
  xdotool windowminimize "$(main_window)"
  wait_for 10 icon_present

  click_icon 3 2
  check "a right double-click on the icon ends the program with exit code 0" ended_with_zero
  check "ending from the icon saves the own numbers typed before it" ini_has 'Sila=77'
  check "and the choices of the moment" ini_has 'Brouser=Opera'
}

# Second run: stored own stats, language and choices; pages read in, with the
# read-in's notes, and the long batch that the shared steps end.
step_read_ins_then_long_batch() {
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

  # A FireFox page copied on Linux, read in under the Opera layout, which does
  # not read it: the FireFox layout does, and a note says so.
  check "an LF copy of the own FireFox page is on the X clipboard" copy_page page_firefox_own.txt
  activate "$w"
  type_into "$w" edSimulationCount 2000000000
  click_control "$w" btnRead
  check "a page that only another layout reads shows a note" wait_for 5 hint_shown
  check "the note leaves the main window active" main_active
  click_control "$w" lblSimulationCount
  check "the next click takes the note away" wait_for 5 hint_gone
  rm -f "$ini"
  close_main
  wait_for 10 main_hidden
  read_under_opera() { ini_has 'Brouser=Opera' && ini_has 'Sila=45' && ini_has 'UronUp=19'; }
  check "the LF page was read in under Opera, and Opera stays chosen" wait_for 10 read_under_opera
  click_icon 1
  wait_for 10 main_shown
  w=$(main_window)

  # A page that nothing reads: refused, with a note that says why. The note
  # covers no control: a click on btnSimulate right after it starts a long
  # batch (two thousand million fights).
  printf 'Сила\n0\n' | xclip -selection clipboard -i
  activate "$w"
  type_into "$w" edSimulationCount 2000000000
  click_control "$w" btnRead
  check "a refused read-in shows a note" wait_for 5 hint_shown
  check "the refused read-in's note leaves the main window active" main_active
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
  check "an LF copy of the own FireFox page is on the X clipboard again" \
    copy_page page_firefox_own.txt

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
}
read_in_stored() {
  ini_has 'Brouser=FireFox' && ini_has 'Sila=45' && ini_has 'Umenie=38' && ini_has 'Lovkost=41' &&
    ini_has 'Vinoslivost=50' && ini_has 'Harizma=17' && ini_has 'Dospehi=27' &&
    ini_has 'UronDown=12' && ini_has 'UronUp=19'
}

step_later_runs() {
  # Third run: the notification area goes away while the window is hidden
  # behind it, then a desktop without one. The window is never hidden with no
  # way back: it comes back, closing it then saves and ends the program.
  rm -f "$ini"
  start_program
  check "the third run starts" wait_for 30 main_shown
  opponents_in_later_run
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
}

run_scenario
finish
