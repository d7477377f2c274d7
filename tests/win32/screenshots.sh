#!/usr/bin/env bash
# Takes pictures of the Windows program's windows under Wine for the documentation:
# docs/win32-principal.png, docs/win32-informacion.png and docs/win32-error.png.
#   tests/win32/screenshots.sh [build directory, default the Windows build that runs here]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/wine.sh"
build=$(realpath "${1:-$root/build/$(windows_preset_here)}")
export WINEARCH=$(wine_arch_of_build "$build")
prefix="$build/tests/win32/wineprefix"
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
"$root/tests/win32/e2e.sh" "$prefix" --prepare
AUTORUN_SHOTS="Z:$shots" "$root/tests/win32/e2e.sh" "$prefix" screenshots \
  "$build/tests/win32/e2e_screenshots.exe" "$build/autorun.exe" "$build/tests/win32/e2e_recorder.exe"
for name in principal informacion error; do
  convert "$shots/win32-$name.bmp" "$root/docs/win32-$name.png"
  echo "docs/win32-$name.png"
done
