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
#   click_control WINDOW CONTROL, type_into WINDOW CONTROL TEXT
#   read_in_stored           the settings hold what its read-ins took in
# and the two steps of its own that e2e_steps names: read_ins_then_long_batch
# (its read-ins, then a long batch that end_during_batch ends) and later_runs.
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
