#!/usr/bin/env bash
# Time the Windows program under Wine takes to show a description that is one long line of
# prose-like words, of 10 KB, 64 KiB (the longest the menu shows whole) and 1 MiB (shown cut
# there): from Alt+N until it answers again with the Information window shown, from Ctrl+End in
# the description right after until it answers again, from Alt+N until the description is whole
# in the window, and, opened again, from Alt+C as soon as it answers until the window is gone.
# The goal: whole within a second. A size still busy after the limit prints "busy".
#   bench/win32/description.sh [build directory, default the Windows build that runs here]
#                              [limit in seconds, default 300]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/wine.sh"
build=$(realpath "${1:-$root/build/$(windows_preset_here)}")
export WINEARCH=$(wine_arch_of_build "$build")
limit=${2:-300}
program="$build/bench/win32/bench_description.exe"
for f in "$build/autorun.exe" "$program" "$build/tests/win32/e2e_recorder.exe"; do
  [[ -f "$f" ]] || { echo "build the win32 preset first: $f is missing" >&2; exit 1; }
done
prefix="$build/tests/win32/wineprefix"
"$root/tests/win32/e2e.sh" "$prefix" --prepare

echo "== A description of one line of words, ms: Alt+N until it answers, Ctrl+End until it answers,"
echo "   Alt+N until the text is whole (goal: within 1000), Alt+C until the window is gone"
for size in 10240 65536 1048576; do
  out=$(AUTORUN_DESCRIPTION=$size AUTORUN_BUSY_SECONDS=$limit \
    "$root/tests/win32/e2e.sh" "$prefix" description "$program" "$build/autorun.exe" \
    "$build/tests/win32/e2e_recorder.exe" | tr -d '\r' || true)
  open=$(awk '$1 == "open" {print $2}' <<<"$out")
  end=$(awk '$1 == "end" {print $2}' <<<"$out")
  whole=$(awk '$1 == "whole" {print $2}' <<<"$out")
  close=$(awk '$1 == "close" {print $2}' <<<"$out")
  printf '%8d bytes  open %6s  end %6s  whole %8s  close %6s\n' "$size" "${open:-busy}" "${end:--}" \
    "${whole:--}" "${close:--}"
done
echo "(busy: still working after ${limit} s)"
