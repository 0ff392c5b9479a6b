# shellcheck shell=bash
# The end-to-end scenario that scripts/e2e.sh and scripts/e2e_windows.sh both
# run: the steps and checks that mean the same on each front end. Sourced
# after scripts/x_session.sh; run_scenario runs the steps in e2e_steps.
#
# Each front end's script defines what differs between them:
#   start_program            starts the program, its process id in app_pid
#   shown_named NAME         a window of that caption is shown
#   tray_icon                prints the notification-area icon's window
#   place CONTROL            "x y width height" of a control in its window
#   opponent_cell WHAT R     "x y width height" of row R (best odds first) of a
#                            list of N (opponent_rows=N) on the opponents
#                            canvas, WHAT row or remove (its remove cell)
#   click_control WINDOW CONTROL, type_into WINDOW CONTROL TEXT
#   read_in_stored           the settings hold what its read-ins took in
# and the two steps of its own that e2e_steps names: read_ins_then_long_batch
# (its read-ins, then a long batch that end_during_batch ends) and later_runs
# (which calls opponents_in_later_run).
# After step NAME, run_scenario calls after_NAME when the script defines it:
# where a front end checks more than the other.
#
# A new step: a step_NAME function here and its name in e2e_steps; what only
# one front end shows goes into that script's after_NAME.

e2e_steps=(
  first_run
  close_to_tray
  icon_brings_back
  help_modal
  options_cancel
  opponents
  minimise_to_tray
  read_ins_then_long_batch
  end_during_batch
  later_runs
)

run_scenario() {
  local step
  for step in "${e2e_steps[@]}"; do
    "step_$step"
    if declare -F "after_$step" >/dev/null; then "after_$step"; fi
  done
}

close_main() {
  activate "$(main_window)" ||
    timeout 10 xdotool windowfocus --sync "$(main_window)" >/dev/null 2>&1
  xdotool key --clearmodifiers alt+F4
}
close_named() {  # close_named caption: Alt+F4 in that window
  activate "$(window_named "$1")"
  xdotool key --clearmodifiers alt+F4
}
# shellcheck disable=SC2154
defaults_in_order() {
  ini_holds_defaults || return 1
  # [Main] before [Char].
  [[ $(grep -n '^\[Main\]' "$ini" | cut -d: -f1) -lt $(grep -n '^\[Char\]' "$ini" | cut -d: -f1) ]]
}
main_normal() { main_shown && ! iconic "$(main_window)"; }
still_in_tray() { running && main_hidden && icon_present; }

# First run: a fresh folder.
step_first_run() {
  start_program
  check "the main window appears" wait_for 60 main_shown
  main_shown || finish
  w=$(main_window)
  check "the caption carries the four-part version and the author's site" caption_is_versioned
  check "no settings file before the first close" test ! -e "$ini"
  check "no icon while the window is shown" icon_absent
}

step_close_to_tray() {
  close_main
  check "closing writes the settings file" wait_for 15 test -s "$ini"
  check "the written settings are the defaults" defaults_in_order
  check "closing hides the window" wait_for 10 main_hidden
  check "closing puts the icon into the notification area" wait_for 10 icon_present
  check "the program keeps running behind the icon" running
}

step_icon_brings_back() {
  click_icon 1
  check "a left click on the icon brings the window back" wait_for 10 main_shown
  check "the icon is gone once the window is back" wait_for 10 icon_absent
}

# The secondary windows: shown modally from the main window's buttons,
# hidden again by their own close requests. The first run has English.lng,
# so they carry its captions.
step_help_modal() {
  w=$(main_window)
  activate "$w"
  click_control "$w" btnHelp
  check "btnHelp shows the help window" wait_for 10 shown_named 'Help'
  # btnOptions where the help window, at the same place, leaves it uncovered.
  local ox oy ow oh help_width uncovered
  read -r ox oy ow oh < <(place btnOptions)
  read -r _ _ help_width _ < <(place HelpForm)
  uncovered=$((help_width > ox ? help_width : ox))
  xdotool mousemove --window "$w" $(((uncovered + ox + ow) / 2)) $((oy + oh / 2)) click 1
  sleep 0.5
  check "the main window takes no clicks while the help window is shown" hidden_named 'Options'
  close_named 'Help'
  check "Alt+F4 hides the help window" wait_for 10 hidden_named 'Help'
  check "the main window stays shown" main_shown
}

step_options_cancel() {
  rm -f "$ini"
  activate "$w"
  click_control "$w" btnOptions
  check "btnOptions shows the options window" wait_for 10 shown_named 'Options'
  local options
  options=$(window_named 'Options')
  click_control "$options" rbOpera
  click_control "$options" btnOptionsCancel
  check "Отмена hides the options window" wait_for 10 hidden_named 'Options'
  check "leaving the options window writes the new browser" \
    wait_for 10 sh -c "grep -q '^Brouser=Opera' '$ini'"
}

# Whom to fight: the own page, then three enemy pages of different skill,
# read in an order other than their odds'. The list is kept in
# opponents.csv; F3 shows it ranked in the opponents window, the best odds
# on top: that row's remove cell takes the weakest enemy away.
opponents_csv() { echo "$app/opponents.csv"; }
opponent_rows_are() {  # opponent_rows_are N: the file's rows besides its heading
  local rows
  rows=$(($(grep -c . "$(opponents_csv)" 2>/dev/null || echo 0) - 1))
  ((rows == $1)) || { echo "  $rows rows in opponents.csv"; return 1; }
}
# An English FireFox enemy page with another name and skill.
enemy_page() {  # enemy_page NAME SKILL: prints the file's path
  local file=$work/enemy_$1.txt
  sed -e "s/^Kestrelwynd /$1 /" -e "/^Skill\r\?\$/{n;s/^47/$2/}" \
    tests/data/page_firefox_enemy_english.txt >"$file"
  echo "$file"
}
opponents_shown_at_layout_size() {
  local o width height want_width want_height
  o=$(window_named 'Arbalon: opponents')
  [[ -n $o ]] || return 1
  read -r _ _ width height < <(window_box "$o")
  read -r _ _ want_width want_height < <(place OpponentsForm)
  [[ $width == "$want_width" && $height == "$want_height" ]] ||
    { echo "  client area ${width}x$height, not ${want_width}x$want_height"; return 1; }
}
step_opponents() {
  rm -f "$(opponents_csv)"
  activate "$w"
  copy_page page_firefox_own_english.txt
  click_control "$w" btnRead
  sleep 1
  local name skill
  for name in Kestrelwynd:47 Brute:80 Weakling:20; do
    skill=${name#*:}
    name=${name%%:*}
    copy_page "$(enemy_page "$name" "$skill")"
    activate "$w"
    click_control "$w" btnRead
    sleep 1
  done
  check "three enemy pages read in make three rows of opponents.csv" wait_for 10 opponent_rows_are 3
  for name in Kestrelwynd Brute Weakling; do
    check "opponents.csv names $name" grep -q "^$name," "$(opponents_csv)"
  done
  activate "$w"
  click_control "$w" edOurSkill
  xdotool key --clearmodifiers F3
  check "F3 in the main window opens the opponents window" \
    wait_for 10 shown_named 'Arbalon: opponents'
  check "the opponents window has its layout's client area" opponents_shown_at_layout_size
  local o x y width height
  o=$(window_named 'Arbalon: opponents')
  # The odds come from the worker a moment after the window shows.
  sleep 2
  opponent_rows=3
  read -r x y width height < <(opponent_cell remove 0)
  activate "$o"
  xdotool mousemove --window "$o" $((x + width / 2)) $((y + height / 2)) click 1
  weakest_removed() {
    opponent_rows_are 2 && ! grep -q '^Weakling,' "$(opponents_csv)" &&
      grep -q '^Kestrelwynd,' "$(opponents_csv)" && grep -q '^Brute,' "$(opponents_csv)"
  }
  check "the top row holds the best odds, the weakest enemy: its remove cell takes it away" \
    wait_for 10 weakest_removed
  close_named 'Arbalon: opponents'
  check "Alt+F4 hides the opponents window" wait_for 10 hidden_named 'Arbalon: opponents'
  check "the main window stays shown" main_shown
}

# A later run keeps them: the file still names the two left, and F3 shows
# the window again, captioned in the run's language (English.lng or
# Russian.lng). Each front end's later_runs calls it once its window is up.
opponents_caption() {
  local caption
  for caption in 'Arbalon: opponents' 'Arbalon: противники'; do
    shown_named "$caption" && { echo "$caption"; return 0; }
  done
  return 1
}
opponents_in_later_run() {
  check "a later run keeps the opponents left in opponents.csv" \
    sh -c "grep -q '^Kestrelwynd,' '$(opponents_csv)' && grep -q '^Brute,' '$(opponents_csv)' &&
      ! grep -q '^Weakling,' '$(opponents_csv)'"
  activate "$(main_window)"
  click_control "$(main_window)" edOurSkill
  xdotool key --clearmodifiers F3
  opponents_shown() { opponents_caption >/dev/null; }
  check "F3 opens the opponents window in a later run" wait_for 10 opponents_shown
  local caption
  caption=$(opponents_caption) || return
  close_named "$caption"
  wait_for 10 hidden_named "$caption"
}

# Minimised into the notification area and back, with own numbers typed
# before it that no settings file holds yet.
step_minimise_to_tray() {
  rm -f "$ini"
  activate "$w"
  type_into "$w" edOurStrength 77
  xdotool windowminimize "$w"
  check "minimising hides the window" wait_for 10 main_hidden
  check "minimising puts the icon into the notification area" wait_for 10 icon_present
  sleep 0.5
  check "minimising writes no settings" test ! -e "$ini"
  click_icon 3
  sleep 1.5  # longer than a double-click
  check "a single right click leaves the program in the notification area" still_in_tray
  click_icon 1
  check "a left click brings the minimised window back, normal" wait_for 10 main_normal
  check "and takes the icon away" wait_for 10 icon_absent
}

# The front end's own steps have started a long batch after their read-ins:
# closing leaves it running behind the icon, and the end from the icon
# saves the settings.
step_end_during_batch() {
  rm -f "$ini"
  close_main
  wait_for 10 main_hidden
  check "closing during the batch saves the read-in numbers" wait_for 10 read_in_stored
  check "the batch goes on behind the icon" batch_busy
  rm -f "$ini"
  wait_for 10 icon_present
  click_icon 3 2
  check "a right double-click during the batch ends the program with exit code 0" ended_with_zero
  check "that end saves the settings too" wait_for 5 read_in_stored
}
