# shellcheck shell=bash
# Shared pieces of the scripts that drive the program on a private X display
# (the end-to-end tests and the screenshots). Sourced from the repository's
# root; defines functions, and the check counters `passed` and `failed`.
#
# The work folder and what runs in it: make_work sets `work` and `pids` and
# ends, at exit, every process whose id is in `pids`, then removes `work`.

# Prints a line for each tool that is not installed, counts it in `failed`,
# and fails if any is missing.
need_tools() {  # need_tools script tool...
  local who=$1 tool missing=0
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$who: $tool is missing (scripts/setup.sh installs it)"
      failed=$((${failed:-0} + 1))
      missing=1
    fi
  done
  ((missing == 0))
}

make_work() {  # make_work name: a fresh /tmp/name-XXXXXX
  work=$(mktemp -d "/tmp/$1-XXXXXX")
  pids=()
  trap end_work EXIT
}
end_work() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# --- The desktop ---------------------------------------------------------------
# Xvfb on a display nobody uses (the server picks it), exported as DISPLAY;
# its errors go to $work/xvfb.log.
start_xvfb() {  # start_xvfb WIDTHxHEIGHT
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/xvfb.display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for 20 test -s "$work/xvfb.display" || return 1
  DISPLAY=":$(head -n1 "$work/xvfb.display")"
  export DISPLAY
}
# A window manager, for close and minimise requests.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}
# A notification-area host in the top right corner; sets trayer_pid.
start_trayer() {
  trayer --edge top --align right --widthtype pixel --width 100 --height 24 \
    --SetDockType true --transparent false >"$work/trayer.log" 2>&1 &
  trayer_pid=$!
  pids+=("$trayer_pid")
  wait_for 20 sh -c 'xdotool search --onlyvisible --class trayer >/dev/null 2>&1'
}

# --- Windows ---------------------------------------------------------------------
# The first visible window whose name matches, waited for up to $2 tenths of
# a second (10 s unless told); prints nothing if none comes.
wait_window() {  # wait_window name-pattern [tenths]
  local window=
  for _ in $(seq "${2:-100}"); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && break
    sleep 0.1
  done
  echo "$window"
}
# "x y width height" of a window (or of the root window: -root).
window_box() {
  local geometry
  if [[ $1 == -root ]]; then
    geometry=$(xwininfo -root 2>/dev/null)
  else
    geometry=$(xwininfo -id "$1" 2>/dev/null)
  fi
  echo "$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$geometry")" \
    "$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$geometry")" \
    "$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$geometry")" \
    "$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$geometry")"
}
# Saves what a window shows, cut out of the whole screen.
grab_window() {  # grab_window window output.png
  local x y w h
  read -r x y w h < <(window_box "$1")
  mkdir -p "$(dirname "$2")"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}

main_window() { xdotool search --name '^Arbalon v' 2>/dev/null | head -n1; }
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
main_shown() {
  local w
  w=$(main_window)
  [[ -n $w ]] && viewable "$w"
}
main_hidden() {
  local w
  w=$(main_window)
  [[ -n $w ]] && ! viewable "$w"
}
hidden_named() { [[ -z $(window_named "$1") ]]; }
activate() { timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1; }
# The notification-area icon, as the script's own tray_icon finds it.
icon_present() { tray_icon >/dev/null; }
icon_absent() { ! icon_present; }
click_icon() {  # click_icon button [repeat]
  local icon
  icon=$(tray_icon) || return 1
  xdotool mousemove --window "$icon" 8 8 click --repeat "${2:-1}" --delay 80 "$1"
}

# --- The program under test (its process id in app_pid) ------------------------
running() { kill -0 "$app_pid" 2>/dev/null; }
exited() {
  local state
  state=$(ps -o stat= -p "$app_pid" 2>/dev/null)
  [[ -z $state || $state == Z* ]]
}
ended_with_zero() {
  wait_for 15 exited || return 1
  wait "$app_pid"
  local code=$?
  app_pid=
  ((code == 0)) || { echo "  exit code $code"; return 1; }
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat" 2>/dev/null; }
batch_busy() {
  local before after
  before=$(cpu_ticks)
  sleep 1
  after=$(cpu_ticks)
  [[ -n $before && -n $after ]] && ((after - before >= 20))
}
caption_is_versioned() {
  local caption version site
  version=$(sed -n 's/^project(Arbalon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  site=$(sed -n 's/.*AuthorSiteAddress = "\(.*\)";.*/\1/p' program/include/program/program_settings.h)
  caption=$(xdotool getwindowname "$(main_window)")
  [[ $caption == "Arbalon v$version  by tallowmere ($site)" ]] ||
    { echo "  caption: '$caption'"; return 1; }
  [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]
}
# The settings file beside the program, in `ini`.
# shellcheck disable=SC2154
ini_has() { grep -qx -- "$1"$'\r\\?' "$ini"; }
ini_holds_defaults() {
  local key
  ini_has '\[Main\]' && ini_has 'Brouser=FireFox' && ini_has 'Language=English.lng' &&
    ini_has 'InstantSimulate=1' && ini_has '\[Char\]' || return 1
  for key in Sila Umenie Lovkost Vinoslivost Harizma Dospehi UronDown UronUp; do
    ini_has "$key=" || return 1
  done
}

# --- Checks ------------------------------------------------------------------------
passed=0
failed=0
check() {  # check "what" command...
  local what=$1
  shift
  if "$@"; then
    echo "PASS: $what"
    passed=$((passed + 1))
  else
    echo "FAIL: $what"
    failed=$((failed + 1))
  fi
}
# Prints the tally (and, after a failure, the end of $work/arbalon.log), ends
# the program if it still runs, and exits: non-zero after any failure.
finish() {
  if ((failed > 0)) && [[ -s ${work:-}/arbalon.log ]]; then
    echo "--- the program's output (last lines) ---"
    tail -n 40 "$work/arbalon.log"
  fi
  if [[ -n ${app_pid:-} ]] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  echo "$passed passed, $failed failed"
  ((failed == 0))
  exit $?
}

# --- The sample matchup of the analysis screenshots ---------------------------------
# Own: skill 50, agility 40, charisma 30, armour 100, damage 5-10.
write_sample_settings() {  # write_sample_settings language file
  printf '[Main]\r\nLanguage=%s\r\nInstantSimulate=0\r\n[Char]\r\nSila=60\r\nUmenie=50\r\nLovkost=40\r\nVinoslivost=70\r\nHarizma=30\r\nDospehi=100\r\nUronDown=5\r\nUronUp=10\r\n' \
    "$1" >"$2"
}
# Five opponents of different strength, some with their life points, for
# the screenshots of the opponents window and the planner.
write_sample_opponents() {  # write_sample_opponents file
  printf '%s\r\n' \
    'name,strength,skill,agility,constitution,charisma,armour,damageMin,damageMax,lifePoints,pageName' \
    'Kestrelwynd,52,47,33,61,9,31,15,24,90,Kestrelwynd' \
    'Grimwald,40,60,50,55,25,150,6,14,,Grimwald' \
    'Old Tom,30,35,30,40,12,60,4,9,60,Old Tom' \
    'Brute,80,75,45,90,35,220,8,16,120,Brute' \
    'Enemy 1,20,28,20,20,20,20,3,7,,' >"$1"
}
# The enemy typed into the fields (with the script's own type_into and
# click), a batch, then F2 in the main window.
sample_batch_then_analysis() {
  type_into edEnemySkill 45
  type_into edEnemyAgility 45
  type_into edEnemyCharisma 20
  type_into edEnemyArmour 200
  type_into edEnemyDamageMin 4
  type_into edEnemyDamageMax 12
  type_into edEnemyLifePoints 60
  click btnSimulate
  sleep 2
  click edOurSkill
  xdotool key F2
}
