#!/usr/bin/env bash
# Start-up time and peak memory of the Linux program beside its baseline: the same main window
# written directly against GTK 3 (baseline.c), built in this run.
#
# Both are started the same way, on an X server of this script's own, over alternating rounds, on
# the example disc and on catalogues of 2,000 and 10,000 names: the time from the start of the
# process until its main window is mapped with its caption set and its list loaded, and the peak
# resident memory. Prints the medians and the ratios menu / baseline.
#
# With --instructions, the processor work instead, which a loaded machine does not blur: the
# instructions each program runs from its start until its main window has been mapped and painted
# once (callgrind counts them; shown.c, a GTK module, ends the program there), one run each.
#   bench/gtk/startup.sh [ROUNDS]        AUTORUN=path/to/autorun to measure another build
#   bench/gtk/startup.sh --instructions  KEEP=folder keeps the callgrind profiles
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mode=time
if [[ ${1:-} == --instructions ]]; then
  mode=instructions
  shift
fi
rounds=${1:-15}
source "$root/scripts/lib/common.sh"

if [[ -z "${AUTORUN:-}" ]]; then
  build_preset linux >/dev/null
  AUTORUN="$root/build/linux/autorun"
fi
work=$(mktemp -d)
trap 'kill ${XVFB_PID:-} 2>/dev/null || true; rm -rf "$work"' EXIT

cc -O2 -o "$work/baseline" "$here/baseline.c" $(pkg-config --cflags --libs gtk+-3.0)
cc -O2 -o "$work/watch" "$here/watch.c" -lX11
mkdir -p "$work/small" "$work/medium" "$work/large"
cp -r "$root/examples/disc/." "$work/small/"
"$root/bench/large-catalogue.sh" "$work/medium/info.txt" 2000
"$root/bench/large-catalogue.sh" "$work/large/info.txt"
for d in small medium large; do cp "$AUTORUN" "$work/$d/autorun"; done

# An X server of our own, so that nothing else draws while we measure.
start_xvfb 700 799 || { echo "no X server could be started" >&2; exit 1; }
# No accessibility bus: neither program looks for one.
export NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS

if [[ $mode == instructions ]]; then
  cc -O2 -shared -fPIC -o "$work/libshown.so" "$here/shown.c" $(pkg-config --cflags --libs gtk+-3.0)
  # Both set the caption from the catalogue's title once it is read.
  count() {
    local out=$1
    shift
    GTK_MODULES="$work/libshown.so" SHOWN_TITLE="CD/DVD: " \
      valgrind --tool=callgrind --callgrind-out-file="$out" "$@" 2>/dev/null
    awk '/^totals:/ {print $2}' "$out"
  }
  # The first GTK program on an X server looks for OpenGL visuals and leaves what it found on the
  # root window for the others, as on a desktop: that one is not counted.
  GTK_MODULES="$work/libshown.so" SHOWN_TITLE="CD/DVD: " "$work/baseline" "$work/small"
  printf 'Instructions from start until the main window is mapped and painted (callgrind)\n'
  for d in small medium large; do
    label=$(case $d in small) echo "example disc" ;; medium) echo "2,000 names" ;; *) echo "10,000 names" ;; esac)
    b=$(count "$work/base.$d.callgrind" "$work/baseline" "$work/$d")
    m=$(cd "$work/$d" && count "$work/menu.$d.callgrind" ./autorun)
    printf '  %s\n' "$label"
    printf '    baseline (GTK directly)  %14d\n' "$b"
    printf '    menu                     %14d\n' "$m"
    # 10,000 names have a goal of their own: open within a second (the times below).
    awk -v a="$m" -v b="$b" -v d="$d" 'BEGIN {
      printf "    ratio menu / baseline: %.3f%s\n", a / b, d == "large" ? "" : " (goal: within 1.05)" }'
  done
  if [[ -n "${KEEP:-}" ]]; then
    mkdir -p "$KEEP"
    cp "$work"/*.callgrind "$KEEP/"
  fi
  exit 0
fi

# Both set the caption from the catalogue's title once it is read.
base() { "$work/watch" "CD/DVD: " "$work/baseline" "$work/$1"; }
menu() { "$work/watch" "CD/DVD: " "$work/$1/autorun"; }
# One round each first, to warm the file cache; then alternate.
for d in small medium large; do base $d >/dev/null; menu $d >/dev/null; done
for d in small medium large; do : >"$work/base.$d"; : >"$work/menu.$d"; done
for _ in $(seq "$rounds"); do
  for d in small medium large; do
    base $d >>"$work/base.$d"
    menu $d >>"$work/menu.$d"
  done
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
printf 'Start-up to mapped window with the list loaded, and peak memory: medians of %d rounds\n' "$rounds"
for d in small medium large; do
  label=$(case $d in small) echo "example disc" ;; medium) echo "2,000 names" ;; *) echo "10,000 names" ;; esac)
  b_ms=$(cut -d' ' -f1 "$work/base.$d" | median)
  m_ms=$(cut -d' ' -f1 "$work/menu.$d" | median)
  b_kb=$(cut -d' ' -f2 "$work/base.$d" | median)
  m_kb=$(cut -d' ' -f2 "$work/menu.$d" | median)
  printf '  %s\n' "$label"
  printf '    baseline (GTK directly)  %8.1f ms   peak %7d KiB\n' "$b_ms" "$b_kb"
  printf '    menu                     %8.1f ms   peak %7d KiB\n' "$m_ms" "$m_kb"
  awk -v a="$m_ms" -v b="$b_ms" -v x="$m_kb" -v y="$b_kb" -v d="$d" 'BEGIN {
    printf "    ratios menu / baseline: time %.3f, memory %.3f (goal: %s)\n", a / b, x / y,
      d == "large" ? (a <= 1000 ? "open within 1000 ms: met" : "open within 1000 ms: missed") \
                   : "both within 1.05" }'
done
