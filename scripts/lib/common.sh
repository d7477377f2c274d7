# Shared by scripts/run and scripts/test. Source it; it defines functions and sets ROOT.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/scripts/lib/wine.sh"
source "$ROOT/scripts/lib/xserver.sh"

say() { printf '==> %s\n' "$*" >&2; }

# Installs the packages of scripts/packages.txt that are missing (as root, with apt-get).
ensure_packages() {
  local want=() p
  while read -r p; do
    [[ -z "$p" || "$p" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || want+=("$p")
  done <"$ROOT/scripts/packages.txt"
  [[ ${#want[@]} -eq 0 ]] && return 0
  say "installing: ${want[*]}"
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  if printf '%s\n' "${want[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${want[@]}" >/dev/null
}

# Configures (once) and builds a CMake preset.
build_preset() {
  local preset=$1
  if [[ ! -f "$ROOT/build/$preset/build.ninja" ]]; then
    cmake --preset "$preset" -S "$ROOT" >/dev/null
  fi
  cmake --build --preset "$preset" -j2
}

# Starts Xvfb when there is no display, and stops it when the calling script exits.
ensure_display() {
  [[ -n "${DISPLAY:-}" ]] && return 0
  start_xvfb 90 120 || { say "no X server could be started"; return 1; }
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
}

# A Wine prefix of the project's own, made once, for the Windows programs that run here.
ensure_wine_prefix() {
  export WINEDEBUG=-all
  export WINEARCH=${WINEARCH:-$(wine_arch_here)}
  export WINEPREFIX=${AUTORUN_WINEPREFIX:-$ROOT/build/wineprefix-$WINEARCH}
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    say "making a Wine prefix ($WINEARCH) in $WINEPREFIX"
    wine_prepare_prefix
  fi
}
