#!/usr/bin/env bash
# Runs one end-to-end scenario of the Windows program under Wine, on an X server of its own, so
# that key presses and clicks reach only the program under test.
#   e2e.sh <wine prefix> <scenario> <driver.exe> <autorun.exe> <recorder.exe>
#   e2e.sh <wine prefix> --prepare       makes the prefix (once)
# WINEARCH (win32 by default, win64 for the x86-64 build) says which Wine runs the programs.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/wine.sh"
export WINEARCH=${WINEARCH:-win32} WINEDEBUG=-all WINEPREFIX=$1
shift

if [[ "$1" == "--prepare" ]]; then
  # There is no window manager on the test's X server.
  wine_prepare_prefix --unmanaged
  exit 0
fi

xvfb=""
for n in $(seq 140 199); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    [[ -e /tmp/.X11-unix/X$n ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -e /tmp/.X11-unix/X$n ]] && kill -0 "$xvfb" 2>/dev/null; then
    export DISPLAY=":$n"
    break
  fi
  xvfb=""
done
[[ -n "$xvfb" ]] || { echo "no X server could be started" >&2; exit 1; }
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT

# Nothing left from an earlier case.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
# Wine reads a Unix path as a path on drive Z:.
winpath() { printf 'Z:%s' "$(realpath "$1")"; }
wine_run "$(winpath "$2")" "$1" "$(winpath "$3")" "$(winpath "$4")"
