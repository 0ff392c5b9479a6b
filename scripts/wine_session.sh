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
# - WINEDEBUG=-all, so Wine's own notes do not mix with a program's output.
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
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export LANG=ru_RU.UTF-8
export LC_ALL=ru_RU.UTF-8
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

end_session() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap end_session EXIT
trap 'exit 130' INT TERM

# The server first, so that it stays between programs; then the prefix, and
# one program that leaves Wine's helper processes running.
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

status=0
"$@" || status=$?
exit "$status"
