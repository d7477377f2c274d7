#!/usr/bin/env bash
# Runs one end-to-end scenario of the Windows program under Wine, on an X server of its own, so
# that key presses and clicks reach only the program under test.
#   e2e.sh <wine prefix> <scenario> <program.exe> <autorun.exe> <recorder.exe> [autorun-disc.exe]
# The program is one built on harness.h: e2e_scenarios.exe, which runs the scenario of that name,
# e2e_screenshots.exe or bench_description.exe.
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

# The web address scenario runs at 120 dpi, the others at 96. The prefix keeps the setting, and a
# file beside it says which, so that only a change costs a run of Wine.
dpi=96
[[ "$1" == web_address ]] && dpi=120
if [[ "$(cat "$WINEPREFIX/autorun-e2e-dpi" 2>/dev/null || echo 96)" != "$dpi" ]]; then
  wineserver -k 2>/dev/null || true
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w 2>/dev/null || true
  echo "$dpi" >"$WINEPREFIX/autorun-e2e-dpi"
fi
# Nothing left from an earlier case.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
# What no Windows program can make, for the catalogues that are no file on a disk: links to
# devices and a FIFO.
if [[ "$1" == special_catalogue ]]; then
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
menu=$3
# The menu as autorun-disc puts it on a disc with the author's web address, longer than the
# example's.
if [[ "$1" == web_address ]]; then
  export AUTORUN_E2E_WEB='https://www.editorial-mirvane-del-norte.example/catalogo/2004/programas?origen=disco&idioma=es'
  disc="$WINEPREFIX/drive_c/web-disc"
  rm -rf "$disc"
  mkdir -p "$disc/autor"
  printf 'Disco\r\nUno\r\nuno.txt\r\nEl primero.\r\nFIN\r\n' >"$disc/autor/info.txt"
  : >"$disc/autor/uno.txt"
  said=$(wine_run "$(winpath "$5")" build "$(winpath "$disc/autor")" -o 'C:\web-disc\disco' \
    --web "$AUTORUN_E2E_WEB" --win32-program "$(winpath "$3")" --linux-program "$(winpath "$3")" 2>&1)
  if [[ "$said" != *"the menus show and open the web address $AUTORUN_E2E_WEB"* ]]; then
    printf 'autorun-disc build --web did not say the address:\n%s\n' "$said" >&2
    exit 1
  fi
  menu="$disc/disco/autorun.exe"
fi
wine_run "$(winpath "$2")" "$1" "$(winpath "$menu")" "$(winpath "$4")"
