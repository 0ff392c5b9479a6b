#!/usr/bin/env bash
# Runs one command inside a fresh, private Wine session, so that Windows
# programs (the test programs of the windows preset, arbalon-sim.exe) start
# quickly and alike on every machine:
#
#   scripts/wine_session.sh COMMAND [ARGS...]
#
# - a new WINEPREFIX in a temporary folder, made with wineboot (about 5 s);
# - LANG=ru_RU.UTF-8 before the first Wine process: the prefix's ANSI code
#   page (1251) and the clipboard's CF_TEXT follow that first process's
#   locale;
# - a persistent wineserver and Wine's helper processes started once, with
#   their standard streams detached: without them every program waits about
#   3 s for the helpers on its way out;
# - WINEDEBUG=-all, so Wine's own notes do not mix with a program's output;
# - no X display, unless ARBALON_WINE_DISPLAY names one (":1"), or is "new"
#   for a private Xvfb of the session's own: then the whole session, Wine's
#   desktop process included, uses it (a session made without a display
#   shows no window on one given later, and Wine creates no windows at all
#   without one).
#
# The command sees WINEPREFIX and the rest in its environment; paths for
# Windows programs go through `winepath -w`. The session ends after the
# command, with every process it started (wineserver -k ends this prefix's
# processes only), and the prefix is removed. The exit status is the
# command's. A program that the end of the session cuts short exits with 0:
# judge a run by its own output, not by exit codes alone.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
for tool in wine wineserver wineboot; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is missing (scripts/setup.sh installs Wine)" >&2
    exit 2
  fi
done

prefix=$(mktemp -d "${TMPDIR:-/tmp}/arbalon-wine.XXXXXX")
xvfb_pid=
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export LANG=ru_RU.UTF-8
export LC_ALL=ru_RU.UTF-8
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree=;mshtml="

end_session() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$prefix" "$prefix.display"
}
trap end_session EXIT
trap 'exit 130' INT TERM

unset WAYLAND_DISPLAY
if [[ ${ARBALON_WINE_DISPLAY:-} == new ]]; then
  if ! command -v Xvfb >/dev/null; then
    echo "$0: Xvfb is missing (scripts/setup.sh installs it)" >&2
    exit 2
  fi
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$prefix.display" 2>/dev/null &
  xvfb_pid=$!
  for ((i = 0; i < 100; ++i)); do
    [[ -s $prefix.display ]] && break
    sleep 0.1
  done
  if [[ ! -s $prefix.display ]]; then
    echo "$0: Xvfb did not start" >&2
    exit 2
  fi
  ARBALON_WINE_DISPLAY=":$(head -n1 "$prefix.display")"
fi
if [[ -n ${ARBALON_WINE_DISPLAY:-} ]]; then
  export DISPLAY=$ARBALON_WINE_DISPLAY
else
  unset DISPLAY
fi

# The server first, so that it stays between programs; then the prefix, and
# one program that leaves Wine's helper processes running.
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

status=0
"$@" || status=$?
exit "$status"
