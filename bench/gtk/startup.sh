#!/usr/bin/env bash
# Start-up time and peak memory of the Linux program beside a minimal GTK 3 window program.
#
# Both are built in this run and started the same way, on an X server of this script's own, over
# several alternating rounds: the time from the start of the process until its main window is
# mapped (for the menu: with the caption set and the list loaded from the example disc), and the
# peak resident memory. Prints the medians and the ratios menu / minimal.
#   bench/gtk/startup.sh [ROUNDS]        AUTORUN=path/to/autorun to measure another build
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=${1:-15}
source "$root/scripts/lib/common.sh"

if [[ -z "${AUTORUN:-}" ]]; then
  build_preset linux >/dev/null
  AUTORUN="$root/build/linux/autorun"
fi
work=$(mktemp -d)
trap 'kill ${xvfb_pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT

cc -O2 -o "$work/minimal" "$here/minimal.c" $(pkg-config --cflags --libs gtk+-3.0)
cc -O2 -o "$work/watch" "$here/watch.c" -lX11
cp -r "$root/examples/disc" "$work/disc"
cp "$AUTORUN" "$work/disc/autorun"

# An X server of our own, so that nothing else draws while we measure.
for n in $(seq 700 799); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.05; done
  export DISPLAY=":$n"
  break
done
# No accessibility bus: neither program looks for one.
export NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS

# One round each first, to warm the file cache; then alternate.
"$work/watch" "minimal" "$work/minimal" >/dev/null
"$work/watch" "minimal" "$work/minimal" "Contenido del CD/DVD" >/dev/null
"$work/watch" "CD/DVD: " "$work/disc/autorun" >/dev/null
: >"$work/menu" >"$work/base" >"$work/text"
for _ in $(seq "$rounds"); do
  "$work/watch" "minimal" "$work/minimal" >>"$work/base"
  "$work/watch" "minimal" "$work/minimal" "Contenido del CD/DVD" >>"$work/text"
  "$work/watch" "CD/DVD: " "$work/disc/autorun" >>"$work/menu"
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
base_ms=$(cut -d' ' -f1 "$work/base" | median)
menu_ms=$(cut -d' ' -f1 "$work/menu" | median)
text_ms=$(cut -d' ' -f1 "$work/text" | median)
base_kb=$(cut -d' ' -f2 "$work/base" | median)
text_kb=$(cut -d' ' -f2 "$work/text" | median)
menu_kb=$(cut -d' ' -f2 "$work/menu" | median)
printf 'Start-up to mapped window, median of %d rounds\n' "$rounds"
printf '  minimal GTK window              %8.1f ms   peak %7d KiB\n' "$base_ms" "$base_kb"
printf '  minimal window with one label   %8.1f ms   peak %7d KiB\n' "$text_ms" "$text_kb"
printf '  menu, list loaded               %8.1f ms   peak %7d KiB\n' "$menu_ms" "$menu_kb"
awk -v a="$menu_ms" -v b="$base_ms" -v t="$text_ms" 'BEGIN {
  printf "  time ratio   menu / minimal = %.2f (goal: within 1.20); menu / with label = %.2f\n", a / b, a / t }'
awk -v a="$menu_kb" -v b="$base_kb" -v t="$text_kb" 'BEGIN {
  printf "  memory ratio menu / minimal = %.2f; menu / with label = %.2f\n", a / b, a / t }'
