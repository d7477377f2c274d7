#!/usr/bin/env bash
# Runs one end-to-end scenario of the Windows program under Wine, on an X server of its own, so
# that key presses and clicks reach only the program under test.
#   e2e.sh <wine prefix> <scenario> <driver.exe> <autorun.exe> <recorder.exe>
#   e2e.sh <wine prefix> --prepare       makes the prefix (once)
# WINEARCH (win32 by default, win64 for the x86-64 build) says which Wine runs the programs.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/wine.sh"
source "$(dirname "$0")/../../scripts/lib/xserver.sh"
export WINEARCH=${WINEARCH:-win32} WINEDEBUG=-all WINEPREFIX=$1
shift

if [[ "$1" == "--prepare" ]]; then
  # There is no window manager on the test's X server.
  wine_prepare_prefix --unmanaged
  exit 0
fi

start_xvfb 140 199 || { echo "no X server could be started" >&2; exit 1; }
trap 'wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true' EXIT

# Nothing left from an earlier case.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
# What no Windows program can make, for the catalogues that are no file on a disk: links to
# devices and a FIFO.
if [[ "$1" == special-catalogue ]]; then
  special="$WINEPREFIX/drive_c/special"
  rm -rf "$special"
  mkdir -p "$special"/{zero,urandom,fifo}
  ln -s /dev/zero "$special/zero/info.txt"
  ln -s /dev/urandom "$special/urandom/info.txt"
  mkfifo "$special/fifo/info.txt"
  export AUTORUN_E2E_SPECIAL='C:\special'
fi
# Wine reads a Unix path as a path on drive Z:.
winpath() { printf 'Z:%s' "$(realpath "$1")"; }
wine_run "$(winpath "$2")" "$1" "$(winpath "$3")" "$(winpath "$4")"
