#!/usr/bin/env bash
# Size and start-up time of the Windows program under Wine, beside two programs built in the same
# run with the same compiler and flags: the same main window written directly against Win32
# (baseline.cpp, the start-up baseline) and the barest window program (bare.cpp, for the size).
# Start-up is measured on the example disc and on catalogues of 2,000 and 10,000 names, the
# baseline and the menu started in turn, until the window is shown with its list loaded and until
# it is painted whole; prints the medians and the ratio menu / baseline of the pairs.
# The size is the 32-bit program's; start-up is timed on the build that runs here (the x86-64 one
# where this machine cannot run 32-bit code, scripts/lib/wine.sh), baselines built to match.
#   bench/win32/startup.sh [build directory with autorun.exe, default build/win32] [rounds, default 9]
#                          [pairs of starts per round, default 7]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/scripts/lib/wine.sh"
build=$(realpath "${1:-$root/build/win32}")
rounds=${2:-9}
runs=${3:-7}
exe="$build/autorun.exe"
source "$root/scripts/lib/xserver.sh"
[[ -f "$exe" ]] || { echo "build the win32 preset first: $exe is missing" >&2; exit 1; }
export WINEARCH=$(wine_arch_here)
if [[ $WINEARCH == win64 ]]; then
  run_exe="$root/build/win64/autorun.exe"
  [[ -f "$run_exe" ]] || { echo "build the win64 preset first: $run_exe is missing" >&2; exit 1; }
  run_cxx=x86_64-w64-mingw32-g++
else
  run_exe=$exe
  run_cxx=i686-w64-mingw32-g++
fi
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$work"' EXIT

# The same flags as the program: optimised for size, static, stripped.
flags=(-Os -static -s -municode -DUNICODE -D_UNICODE)
i686-w64-mingw32-g++ "${flags[@]}" -mwindows "$here/bare.cpp" -o "$work/bare.exe"
# The baseline carries the program's manifest, so that both draw with the same controls, and the
# main window's icon, so that both show the same title bar.
printf '1 24 "%s"\n2 ICON "%s"\n' "$(dirname "$run_exe")/autorun.manifest" \
  "$root/resources/ventana.ico" >"$work/baseline.rc"
"${run_cxx%-g++}-windres" "$work/baseline.rc" -O coff -o "$work/baseline.res"
$run_cxx "${flags[@]}" -mwindows "$here/baseline.cpp" "$work/baseline.res" -o "$work/baseline.exe" \
  -lcomctl32
$run_cxx "${flags[@]}" "$here/measure.cpp" -o "$work/measure.exe"

div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "== Size"
bytes=$(stat -c %s "$exe")
bare=$(stat -c %s "$work/bare.exe")
printf 'autorun.exe      %7d bytes  %6.1f KiB  %s of 128 KiB (goal: at most 1.00): %s\n' "$bytes" \
  "$(div "$bytes" 1024)" "$(div "$bytes" 131072)" "$([[ $bytes -le 131072 ]] && echo met || echo missed)"
printf 'bare window      %7d bytes  %6.1f KiB  autorun.exe is %sx its size\n' "$bare" \
  "$(div "$bare" 1024)" "$(div "$bytes" "$bare")"
printf 'read at 1x CD speed (150 KB/s): %.0f ms\n' "$(div "$bytes" 150)"
echo "sections:"
i686-w64-mingw32-size -A "$exe" | awk '$1 ~ /^\./ && $1 != ".bss" {printf "  %-9s %7d bytes\n", $1, $2}'
echo "imports: $(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {printf "%s ", $3}')"

# Two discs: the example one, and one whose catalogue names 10,000 programs; each program is
# copied beside each catalogue.
mkdir -p "$work/small" "$work/medium" "$work/large"
cp -r "$root/examples/disc/." "$work/small/"
"$root/bench/large-catalogue.sh" "$work/medium/info.txt" 2000
"$root/bench/large-catalogue.sh" "$work/large/info.txt"
for d in small medium large; do cp "$run_exe" "$work/baseline.exe" "$work/$d/"; done

# An X server and a Wine prefix of the benchmark's own, made as the tests make theirs.
start_xvfb 200 239 || { echo "no X server could be started" >&2; exit 1; }
export WINEDEBUG=-all WINEPREFIX="$work/prefix"
wine_prepare_prefix --unmanaged
[[ $WINEARCH == win32 ]] || echo "== (start-up of the x86-64 build under 64-bit Wine: this machine cannot run 32-bit code)"

# Prints the median of `runs` starts (until the window is shown with its list loaded), in ms.
measure() { wine_run "$work/measure.exe" "Z:$1" "$2" "$runs" | tr -d '\r' | cut -d' ' -f1; }
# Starts the baseline and the menu in turn, `runs` times; prints the median of each and the
# median of the ratios menu / baseline of the pairs, until shown and then until painted.
measure_pairs() {
  wine_run "$work/measure.exe" "Z:$work/$1/baseline.exe" BaselineWindow "Z:$work/$1/autorun.exe" \
    AutoRunForm "$runs" | tr -d '\r'
}
echo "== Start-up until the window is shown with its list loaded, and until it is painted whole, ms"
echo "   (the two programs started in turn, $runs pairs per round, $rounds rounds: medians of the"
echo "   rounds' medians [range]; the ratio is the median of the rounds' median ratios of pairs)"
# A first start of each warms the caches, so that every program is started from memory alike.
for d in small medium large; do
  measure "$work/$d/baseline.exe" BaselineWindow >/dev/null
  measure "$work/$d/autorun.exe" AutoRunForm >/dev/null
done
: >"$work/r.small" >"$work/r.medium" >"$work/r.large"
for _ in $(seq "$rounds"); do
  for d in small medium large; do measure_pairs "$d" >>"$work/r.$d"; done
done
# The median and the range of column $2 of file $1.
median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
range() { cut -d' ' -f"$2" "$1" | sort -n | awk 'NR==1 {a=$1} {b=$1} END {printf "[%.2f-%.2f]", a, b}'; }
# The goals: start-up within 1.10 of the baseline under Wine, a list of 2,000 names within 1.05
# of it, and 10,000 names shown within a second.
goal() {
  case $1 in
    small) echo " (goal: within 1.10)" ;;
    medium) echo " (goal: within 1.05)" ;;
    *) awk -v ms="$2" 'BEGIN { printf " (goal: shown within 1000 ms: %s)", ms <= 1000 ? "met" : "missed" }' ;;
  esac
}
for d in small medium large; do
  label=$(case $d in small) echo "example disc" ;; medium) echo "2,000 names" ;; *) echo "10,000 names" ;; esac)
  for k in 0 3; do
    printf '%-13s %-8s baseline %7.1f  menu %7.1f  ratio menu / baseline %.2f %s%s\n' "$label" \
      "$([[ $k == 0 ]] && echo shown || echo painted)" "$(median "$work/r.$d" $((k + 1)))" \
      "$(median "$work/r.$d" $((k + 2)))" "$(median "$work/r.$d" $((k + 3)))" \
      "$(range "$work/r.$d" $((k + 3)))" "$([[ $k == 0 ]] && goal "$d" "$(median "$work/r.$d" 2)")"
  done
done
