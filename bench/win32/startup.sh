#!/usr/bin/env bash
# Size and start-up time of the Windows program under Wine, beside a bare Win32 window program
# built in the same run with the same compiler and flags. Prints figures and ratios.
#   bench/win32/startup.sh [build directory with autorun.exe, default build/win32] [runs, default 15]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/win32}")
runs=${2:-15}
exe="$build/autorun.exe"
[[ -f "$exe" ]] || { echo "build the win32 preset first: $exe is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

# The same flags as the program: optimised for size, static, stripped.
flags=(-Os -static -s -municode -DUNICODE -D_UNICODE)
i686-w64-mingw32-g++ "${flags[@]}" -mwindows "$root/bench/win32/bare.cpp" -o "$work/bare.exe"
i686-w64-mingw32-g++ "${flags[@]}" "$root/bench/win32/measure.cpp" -o "$work/measure.exe"

echo "== Size"
bytes=$(stat -c %s "$exe")
bare=$(stat -c %s "$work/bare.exe")
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'autorun.exe  %7d bytes  %6.1f KiB  (goal 256 KiB: %s)\n' "$bytes" "$(div "$bytes" 1024)" \
  "$([[ $bytes -le 262144 ]] && echo met || echo missed)"
printf 'bare window  %7d bytes  %6.1f KiB\n' "$bare" "$(div "$bare" 1024)"
printf 'read at 1x CD speed (150 KB/s): %.0f ms\n' "$(div "$bytes" 150)"
echo "sections:"
i686-w64-mingw32-size -A "$exe" | awk '$1 ~ /^\./ && $1 != ".bss" {printf "  %-9s %7d bytes\n", $1, $2}'
echo "imports: $(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {printf "%s ", $3}')"

# Two discs: the example one, and one whose catalogue names 10,000 programs.
mkdir -p "$work/small" "$work/large"
cp -r "$root/examples/disc/." "$work/small/"
cp "$exe" "$work/small/" && cp "$exe" "$work/large/"
{
  printf 'Disco grande\r\n'
  for i in $(seq 1 9999); do printf 'Programa %05d\r\nP%05d\\setup.exe\r\nDescripcion %d\r\n-\r\n' "$i" "$i" "$i"; done
  printf 'Programa 10000\r\nP10000\\setup.exe\r\nDescripcion 10000\r\nFIN\r\n'
} >"$work/large/info.txt"

# An X server and a Wine prefix of the benchmark's own.
for n in $(seq 200 239); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.05; done
  export DISPLAY=":$n"
  break
done
export WINEARCH=win32 WINEDEBUG=-all WINEPREFIX="$work/prefix"
wineboot -i >/dev/null 2>&1 || true
wineserver -w

measure() { wine "$work/measure.exe" "Z:$1" "$2" "$runs" | tr -d '\r'; }
echo "== Start-up until the window is shown (and the list loaded), median and fastest of $runs, ms"
# A first run of each warms the caches, so that every program is started from memory alike.
measure "$work/bare.exe" BareWindow >/dev/null
measure "$work/small/autorun.exe" AutoRunForm >/dev/null
read -r b bmin < <(measure "$work/bare.exe" BareWindow)
read -r s smin < <(measure "$work/small/autorun.exe" AutoRunForm)
read -r l lmin < <(measure "$work/large/autorun.exe" AutoRunForm)
printf 'bare window          %7.1f  (fastest %.1f)\n' "$b" "$bmin"
printf 'autorun, example     %7.1f  (fastest %.1f)  ratio %.2f  (goal 1.2)\n' "$s" "$smin" "$(div "$s" "$b")"
printf 'autorun, 10,000      %7.1f  (fastest %.1f)  ratio %.2f  (goal 2.0)\n' "$l" "$lmin" "$(div "$l" "$b")"
