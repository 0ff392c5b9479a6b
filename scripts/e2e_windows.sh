#!/usr/bin/env bash
# End-to-end test of arbalon.exe as a user meets it, under Wine: inside a
# fresh Wine session (scripts/wine_session.sh) on Xvfb, with a window manager
# (openbox, for close and minimise requests) and a notification-area host
# (trayer, where Wine docks the icon), driven with xdotool; pages reach the
# clipboard through xclip. Runs arbalon.exe from a temporary copy of the
# build's bin folder, so every run starts without a settings file. Where a
# control stands comes from the layout table (arbalon-layout.exe). The steps
# are scripts/e2e_scenario.sh's; this script says how arbalon.exe is started
# and found, and adds the checks of its own (imports, client areas, CR LF
# settings, the analysis window, the read-ins' fields).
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
place() {
  awk -v name="$1" '$2 == name { print $3, $4, $5, $6; found = 1 } END { exit !found }' <<<"$places"
}
opponent_cell() {  # opponent_cell row|remove R
  (cd "$work/tools" && wine arbalon-layout.exe --opponent-rows "$opponent_rows") | tr -d '\r' |
    awk -v what="$1" -v r="$2" '$2 == what && $3 == r { print $4, $5, $6, $7; found = 1 }
      END { exit !found }'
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
click_control() {  # click_control window control
  local xy
  xy=$(at "$2") || { echo "  no control $2 in the layout"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove --window "$1" $xy click 1
}
# What an edit box shows, as the user copies it: click, select all, copy.
field_text() {  # field_text window control
  printf '' | xclip -selection clipboard -i
  click_control "$1" "$2" || return 1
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
# A page put on the clipboard as a browser would: UTF-8 text. A name is
# one of tests/data, a path any file.
copy_page() {
  local page=$1
  [[ $page == */* ]] || page=tests/data/$page
  iconv -f cp1251 -t utf-8 "$page" | xclip -selection clipboard -i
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
  click_control "$1" "$2" || return 1
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a BackSpace type --delay 20 "$3"
}

[[ -n $places ]] || { echo "FAIL: arbalon-layout.exe gave no layout"; failed=$((failed + 1)); finish; }

# shellcheck source=scripts/e2e_scenario.sh
source scripts/e2e_scenario.sh

after_first_run() { check "the client area is the layout's 636 x 423" client_is "$w" MainForm; }
after_close_to_tray() { check "every line of the settings file ends in one CR LF" lines_end_in_crlf; }

# After the minimise: the secondary windows still come up shown and modal,
# then the analysis window and the countdown's box.
after_minimise_to_tray() {
  secondary_windows_after_minimise
  analysis_window
  countdown_box
}
secondary_windows_after_minimise() {
  activate "$w"
  click_control "$w" btnHelp
  check "after a minimise the help window comes back shown" wait_for 10 shown_named 'Help'
  check "the help window has its layout's client area" client_is "$(window_named 'Help')" HelpForm
  click_control "$w" btnOptions
  sleep 0.5
  check "and modal" hidden_named 'Options'
  close_named 'Help'
  wait_for 10 hidden_named 'Help'
  activate "$w"
  click_control "$w" btnOptions
  check "after a minimise the options window comes back shown" wait_for 10 shown_named 'Options'
  options=$(window_named 'Options')
  click_control "$w" btnHelp
  sleep 0.5
  check "and modal" hidden_named 'Help'
  click_control "$options" rbFireFox
  click_control "$options" btnOptionsOk
  check "ОК hides the options window" wait_for 10 hidden_named 'Options'
}

# The analysis: F2 opens it beside the main window, which goes on taking
# input; a double-click on the win chance opens it too. Its place beside the
# main window lies past the right edge of this screen.
analysis_window() {
  analysis_caption='Arbalon: analysis'
  activate "$w"
  click_control "$w" edOurSkill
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
  close_named "$analysis_caption"
  check "Alt+F4 hides the analysis window" wait_for 10 hidden_named "$analysis_caption"
  activate "$w"
  read -r px py < <(at edWinChance)
  xdotool mousemove --window "$w" "$px" "$py" click --repeat 2 --delay 80 1
  check "a double-click on the win chance opens it again" wait_for 10 shown_named "$analysis_caption"
  close_named "$analysis_caption"
  wait_for 10 hidden_named "$analysis_caption"
}

# The countdown from one second: then the message box "COFE", captioned with
# the program's title, in front.
countdown_box() {
  activate "$w"
  read -r px py pw ph < <(place dtCountdown)
  xdotool mousemove --window "$w" $((px + pw * 3 / 4)) $((py + ph / 2)) click 1 sleep 0.3 \
    key --clearmodifiers Up
  click_control "$w" btnCountdownStart
  check "the countdown ends with a message box captioned Arbalon" wait_for 10 shown_named 'Arbalon'
  activate "$(window_named 'Arbalon')"
  xdotool key --clearmodifiers Return
  check "Enter closes the box" wait_for 10 hidden_named 'Arbalon'
}

# The read-ins: the Russian language (its page labels), then the own page and
# an enemy page from the clipboard. An enemy read-in starts a batch.
step_read_ins_then_long_batch() {
  activate "$w"
  click_control "$w" cbLanguage
  sleep 0.3
  xdotool key --clearmodifiers Down
  sleep 0.5
  copy_page page_firefox_own.txt
  click_control "$w" btnRead
  sleep 1
  own_fields_read() { field_is "$w" edOurStrength 45 && field_is "$w" edOurDamageMax 19; }
  check "the own page read in from the clipboard fills the own fields" own_fields_read
  # GNOME Web's copy, bare line feeds, which only the Opera layout reads: the
  # read-in tries it after FireFox, the layout chosen.
  copy_page page_opera_enemy_lf.txt
  click_control "$w" btnRead
  sleep 1
  check "an LF enemy page that only another layout reads fills the enemy fields" \
    field_is "$w" edEnemyConstitution 61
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
  click_control "$w" edSimulationCount
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a type --delay 20 2000000000
  copy_page page_firefox_enemy_english.txt
  click_control "$w" btnRead
  sleep 1
  check "a refused read-in writes nothing" field_is "$w" edEnemyConstitution 61
  click_control "$w" btnSimulate
  check "a long batch runs" batch_busy
}
read_in_stored() { ini_has 'Sila=45' && ini_has 'UronUp=19' && ini_has 'Language=Russian.lng'; }

# Second run: the stored settings come back.
step_later_runs() {
  start_program
  check "the second run starts" wait_for 60 main_shown
  w=$(main_window)
  activate "$w"
  check "the stored own stats are loaded" field_is "$w" edOurSkill 38
  opponents_in_later_run
  close_main
  wait_for 10 icon_present
  click_icon 3 2
  check "the second run ends from the icon with exit code 0" ended_with_zero
}

run_scenario
finish
