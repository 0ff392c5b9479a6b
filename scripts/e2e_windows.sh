#!/usr/bin/env bash
# End-to-end test of arbalon.exe as a user meets it, under Wine: inside a
# fresh Wine session (scripts/wine_session.sh) on Xvfb, with a window manager
# (openbox, for close and minimise requests) and a notification-area host
# (trayer, where Wine docks the icon), driven with xdotool; pages reach the
# clipboard through xclip. Runs arbalon.exe from a temporary copy of the
# build's bin folder, so every run starts without a settings file. Where a
# control stands comes from the layout table (arbalon-layout.exe).
#
#   scripts/e2e_windows.sh [bin folder]      (default: build/windows/bin)
#
# Prints one line per check and "N passed, N failed"; exits non-zero on any
# failure. Stops every process it started.
set -uo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/x_session.sh
source scripts/x_session.sh

# --- Outside the session: the desktop, then this script again inside --------
if [[ ${1:-} != --in-session ]]; then
  bin=${1:-build/windows/bin}
  need_tools e2e_windows.sh Xvfb openbox trayer xdotool xprop xwininfo xclip iconv wine
  for f in arbalon.exe arbalon-layout.exe AVATAR.gif Lang/Russian.lng; do
    if [[ ! -e $bin/$f ]]; then
      echo "e2e_windows.sh: $bin/$f is missing; build first (cmake --build --preset windows)"
      failed=$((failed + 1))
    fi
  done
  ((failed == 0)) || finish

  # One self-contained program: nothing to put beside it but the system's
  # own libraries.
  only_system_dlls() {
    local dll bad=0
    for dll in $(x86_64-w64-mingw32-objdump -p "$bin/arbalon.exe" | sed -n 's/.*DLL Name: //p'); do
      case ${dll,,} in
        kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | shell32.dll | gdiplus.dll | \
          version.dll | ole32.dll | msvcrt.dll | advapi32.dll) ;;
        *)
          echo "  imports $dll"
          bad=1
          ;;
      esac
    done
    ((bad == 0))
  }
  if command -v x86_64-w64-mingw32-objdump >/dev/null; then
    check "arbalon.exe imports system DLLs only" only_system_dlls
  fi

  make_work arbalon-e2e-windows

  start_xvfb 1024x768 || { echo "e2e_windows.sh: Xvfb did not start"; exit 1; }
  unset WAYLAND_DISPLAY
  start_openbox ||
    { echo "e2e_windows.sh: openbox did not start"; exit 1; }
  start_trayer ||
    { echo "e2e_windows.sh: trayer did not start"; exit 1; }

  mkdir "$work/app" "$work/tools"
  cp -r "$bin/Lang" "$bin/arbalon.exe" "$bin/AVATAR.gif" "$work/app/"
  cp "$bin/arbalon-layout.exe" "$work/tools/"
  # The session's Wine uses this display from its first process on.
  ARBALON_WINE_DISPLAY=$DISPLAY scripts/wine_session.sh "$0" --in-session "$work" "$passed" "$failed"
  exit $?
fi

# --- Inside the session ---------------------------------------------------------
work=$2
passed=${3:-0}
failed=${4:-0}
app=$work/app
ini=$app/arbalon.ini
log=$work/arbalon.log
app_pid=

# The layout table: "window control x y width height" per line.
places=$(cd "$work/tools" && wine arbalon-layout.exe | tr -d '\r')
# The middle of a control in its window's client area (the top-left corner
# and a few pixels for one whose size follows its text).
at() {
  awk -v name="$1" '$2 == name {
      if ($5 > 0) print int($3 + $5 / 2), int($4 + $6 / 2); else print $3 + 4, $4 + 4; found = 1 }
    END { exit !found }' <<<"$places"
}
client_size() { awk -v name="$1" '$2 == name { print $5 "x" $6 }' <<<"$places"; }

start_program() {
  (cd "$app" && exec wine arbalon.exe) >>"$log" 2>&1 &
  app_pid=$!
}

# The windows: Wine gives each of the program's windows an X window as large
# as its client area; the window manager draws the frame around it.
shown_named() {
  local w
  w=$(window_named "$1")
  [[ -n $w ]] && viewable "$w" && ! iconic "$w"
}
# The icon: Wine's desktop process docks it into trayer as a small window.
tray_icon() {
  local w width height
  for w in $(xdotool search --onlyvisible --class explorer.exe 2>/dev/null); do
    read -r _ _ width height < <(window_box "$w")
    if ((width > 1 && width <= 64 && height > 1 && height <= 64)); then
      echo "$w"
      return 0
    fi
  done
  return 1
}
click_on() {  # click_on window control
  local xy
  xy=$(at "$2") || { echo "  no control $2 in the layout"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove --window "$1" $xy click 1
}
close_window() {
  activate "$1"
  xdotool key --clearmodifiers alt+F4
}
# What an edit box shows, as the user copies it: click, select all, copy.
field_text() {  # field_text window control
  printf '' | xclip -selection clipboard -i
  click_on "$1" "$2" || return 1
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a sleep 0.1 key --clearmodifiers ctrl+c
  sleep 0.4
  xclip -o -selection clipboard 2>/dev/null
}
field_is() {  # field_is window control expected
  local got
  got=$(field_text "$1" "$2")
  [[ $got == "$3" ]] || { echo "  $2: '$got', not '$3'"; return 1; }
}
# A page put on the clipboard as a browser would: UTF-8 text.
copy_page() {
  iconv -f cp1251 -t utf-8 "tests/data/$1" | xclip -selection clipboard -i
  sleep 0.3
}
lines_end_in_crlf() { ! grep -q $'[^\r]$' "$ini" && ! grep -q $'\r\r' "$ini"; }
client_is() {  # client_is window form
  local width height size
  read -r _ _ width height < <(window_box "$1")
  size=${width}x$height
  [[ $size == "$(client_size "$2")" ]] || { echo "  client area $size"; return 1; }
}
on_screen() {  # the window's client area inside the screen
  local x y width height screen_width screen_height
  read -r x y width height < <(window_box "$1")
  read -r _ _ screen_width screen_height < <(window_box -root)
  [[ -n $x && -n $screen_width ]] || { echo "  no window $1"; return 1; }
  ((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) ||
    { echo "  at $x,$y, $width x $height"; return 1; }
}
type_into() {  # type_into window control text
  click_on "$1" "$2" || return 1
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a BackSpace type --delay 20 "$3"
}

[[ -n $places ]] || { echo "FAIL: arbalon-layout.exe gave no layout"; failed=$((failed + 1)); finish; }

# --- First run: a fresh folder --------------------------------------------------
start_program
check "the main window appears" wait_for 60 main_shown
main_shown || finish
w=$(main_window)
check "the caption carries the four-part version from the resource and the author's site" \
  caption_is_versioned
check "the client area is the layout's 636 x 423" client_is "$w" MainForm
check "no settings file before the first close" test ! -e "$ini"
check "no icon while the window is shown" icon_absent

close_window "$w"
check "closing writes the settings file beside the program" wait_for 15 test -s "$ini"
check "the written settings are the defaults" ini_holds_defaults
check "every line of the settings file ends in one CR LF" lines_end_in_crlf
check "closing hides the window" wait_for 10 main_hidden
check "closing puts the icon into the notification area" wait_for 10 icon_present
check "the program keeps running behind the icon" running

click_icon 1
check "a left click on the icon brings the window back" wait_for 10 main_shown
check "the icon is gone once the window is back" wait_for 10 icon_absent

# The secondary windows: modal, and hidden again by their own close requests.
activate "$w"
click_on "$w" btnHelp
check "btnHelp shows the help window" wait_for 10 shown_named 'Помощь'
check "the help window has its layout's client area" client_is "$(window_named 'Помощь')" HelpForm
click_on "$w" btnOptions
sleep 0.5
check "the main window takes no clicks while the help window is shown" hidden_named 'Настройки'
close_window "$(window_named 'Помощь')"
check "Alt+F4 hides the help window" wait_for 10 hidden_named 'Помощь'
check "the main window stays shown" main_shown

rm -f "$ini"
activate "$w"
click_on "$w" btnOptions
check "btnOptions shows the options window" wait_for 10 shown_named 'Настройки'
options=$(window_named 'Настройки')
click_on "$options" rbOpera
click_on "$options" btnOptionsCancel
check "Отмена hides the options window" wait_for 10 hidden_named 'Настройки'
check "leaving the options window writes the new browser" \
  wait_for 10 sh -c "grep -q '^Brouser=Opera' '$ini'"

# Minimised into the notification area and back; the secondary windows then
# still come up shown and modal, not minimised.
rm -f "$ini"
xdotool windowminimize "$w"
check "minimising hides the window" wait_for 10 main_hidden
check "minimising puts the icon into the notification area" wait_for 10 icon_present
sleep 0.5
check "minimising writes no settings" test ! -e "$ini"
click_icon 3
sleep 1.5  # longer than a double-click
check "a single right click leaves the program in the notification area" \
  sh -c "kill -0 $app_pid && ! xwininfo -id $w | grep -q IsViewable"
click_icon 1
check "the left click brings the minimised window back" wait_for 10 main_shown
activate "$w"
click_on "$w" btnHelp
check "after a minimise the help window comes back shown" wait_for 10 shown_named 'Помощь'
click_on "$w" btnOptions
sleep 0.5
check "and modal" hidden_named 'Настройки'
close_window "$(window_named 'Помощь')"
wait_for 10 hidden_named 'Помощь'
activate "$w"
click_on "$w" btnOptions
check "after a minimise the options window comes back shown" wait_for 10 shown_named 'Настройки'
options=$(window_named 'Настройки')
click_on "$w" btnHelp
sleep 0.5
check "and modal" hidden_named 'Помощь'
click_on "$options" rbFireFox
click_on "$options" btnOptionsOk
check "ОК hides the options window" wait_for 10 hidden_named 'Настройки'

# The analysis: F2 opens it beside the main window, which goes on taking
# input; a double-click on the win chance opens it too. Its place beside the
# main window lies past the right edge of this screen.
analysis_caption='Arbalon: analysis'
activate "$w"
click_on "$w" edOurSkill
xdotool key --clearmodifiers F2
check "F2 in the main window opens the analysis window" wait_for 10 shown_named "$analysis_caption"
analysis=$(window_named "$analysis_caption")
check "the analysis window has its layout's client area" client_is "$analysis" AnalysisForm
check "the analysis window stands inside the screen" on_screen "$analysis"
activate "$w"
type_into "$w" edOurStrength 12
check "the main window still takes input beside the analysis" field_is "$w" edOurStrength 12
check "the analysis window stays open meanwhile" shown_named "$analysis_caption"
type_into "$w" edOurStrength ''
close_window "$analysis"
check "Alt+F4 hides the analysis window" wait_for 10 hidden_named "$analysis_caption"
activate "$w"
read -r px py < <(at edWinChance)
xdotool mousemove --window "$w" "$px" "$py" click --repeat 2 --delay 80 1
check "a double-click on the win chance opens it again" wait_for 10 shown_named "$analysis_caption"
close_window "$(window_named "$analysis_caption")"
wait_for 10 hidden_named "$analysis_caption"

# The countdown from one second: then the message box "COFE", captioned with
# the program's title, in front.
activate "$w"
read -r px py pw ph < <(awk '$2 == "dtCountdown" { print $3, $4, $5, $6 }' <<<"$places")
xdotool mousemove --window "$w" $((px + pw * 3 / 4)) $((py + ph / 2)) click 1 sleep 0.3 \
  key --clearmodifiers Up
click_on "$w" btnCountdownStart
check "the countdown ends with a message box captioned Arbalon" wait_for 10 shown_named 'Arbalon'
activate "$(window_named 'Arbalon')"
xdotool key --clearmodifiers Return
check "Enter closes the box" wait_for 10 hidden_named 'Arbalon'

# The read-ins: the Russian language (its page labels), then the own page and
# an enemy page from the clipboard. An enemy read-in starts a batch.
activate "$w"
click_on "$w" cbLanguage
sleep 0.3
xdotool key --clearmodifiers Down
sleep 0.5
copy_page page_firefox_own.txt
click_on "$w" btnRead
sleep 1
own_fields_read() { field_is "$w" edOurStrength 45 && field_is "$w" edOurDamageMax 19; }
check "the own page read in from the clipboard fills the own fields" own_fields_read
copy_page page_firefox_enemy.txt
click_on "$w" btnRead
sleep 1
check "the enemy page fills the enemy fields" field_is "$w" edEnemyConstitution 61
win_chance_is_a_result() {
  local got
  got=$(field_text "$w" edWinChance)
  [[ $got =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "  edWinChance: '$got'"; return 1; }
}
check "the batch the enemy read-in starts puts its result into edWinChance" \
  wait_for 10 win_chance_is_a_result

# A long batch, and the end through the icon while it runs. It is started
# right after a refused read-in (an English page under Russian.lng), whose
# note covers no control and takes no click: the click on btnSimulate counts.
click_on "$w" edSimulationCount
sleep 0.2
xdotool key --clearmodifiers ctrl+a type --delay 20 2000000000
copy_page page_firefox_enemy_english.txt
click_on "$w" btnRead
sleep 1
check "a refused read-in writes nothing" field_is "$w" edEnemyConstitution 61
click_on "$w" btnSimulate
check "a long batch runs" batch_busy
close_window "$w"
wait_for 10 main_hidden
check "closing during the batch writes the own stats and the language" \
  wait_for 10 sh -c "grep -q '^Sila=45' '$ini' && grep -q '^Language=Russian.lng' '$ini'"
check "the batch goes on behind the icon" batch_busy
rm -f "$ini"
wait_for 10 icon_present
click_icon 3 2
check "a right double-click during the batch ends the program with exit code 0" ended_with_zero
check "that end writes the settings" wait_for 5 sh -c "grep -q '^UronUp=19' '$ini'"

# --- Second run: the stored settings come back --------------------------------
start_program
check "the second run starts" wait_for 60 main_shown
w=$(main_window)
activate "$w"
check "the stored own stats are loaded" field_is "$w" edOurSkill 38
close_window "$w"
wait_for 10 icon_present
click_icon 3 2
check "the second run ends from the icon with exit code 0" ended_with_zero

finish
