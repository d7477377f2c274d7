#!/usr/bin/env bash
# Runs one end-to-end scenario of the Windows program under Wine, on an X server of its own, so
# that key presses and clicks reach only the program under test.
#   e2e.sh <wine prefix> <scenario> <driver.exe> <autorun.exe> <recorder.exe>
#   e2e.sh <wine prefix> --prepare       makes the prefix (once)
set -euo pipefail
export WINEARCH=win32 WINEDEBUG=-all WINEPREFIX=$1
shift

if [[ "$1" == "--prepare" ]]; then
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$WINEPREFIX"
    # No display and no Mono or Gecko: nothing of that is needed, and no installer asks.
    DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
    # Debian's Wine does not find its own fonts (Marlett draws the caption buttons, Tahoma the
    # dialogs) unless they are in the prefix.
    if [[ -d /usr/share/wine/fonts ]]; then
      cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    fi
    # Wine draws the window frames itself: there is no window manager on the test's X server.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
  fi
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
wine "$(winpath "$2")" "$1" "$(winpath "$3")" "$(winpath "$4")"
