# Running Windows programs under Wine, for the scripts, the tests and the benchmarks. Source it.
#
# The program ships as 32-bit code, which Wine runs only where the kernel runs 32-bit x86 code
# (IA-32 emulation). Elsewhere the same sources are built for x86-64 (preset win64) and run under
# 64-bit Wine. WINEARCH says which: win32 or win64. Debian's `wine` and `wineboot` scripts choose
# the 32-bit loader whenever it is installed, even where it cannot run, so wine_run chooses here.

# win32 where this machine runs 32-bit x86 code, win64 elsewhere.
wine_arch_here() {
  if /lib/ld-linux.so.2 --help >/dev/null 2>&1; then echo win32; else echo win64; fi
}

# win64 for a build folder of the x86-64 programs, win32 for one of the 32-bit programs.
wine_arch_of_build() {
  if grep -q '^CMAKE_TOOLCHAIN_FILE.*x86_64' "$1/CMakeCache.txt"; then echo win64; else echo win32; fi
}

# The build preset whose Windows programs run here.
windows_preset_here() {
  wine_arch_here
}

wine_run() {
  if [[ ${WINEARCH:-win32} == win64 ]]; then
    /usr/lib/wine/wine64 "$@"
  else
    wine "$@"
  fi
}

# Makes a prefix at $WINEPREFIX for $WINEARCH once: no Mono or Gecko (nothing needs them, and no
# installer asks), and Wine's own fonts, which Debian's Wine finds only inside the prefix (Tahoma
# for dialogs, Marlett for the caption buttons). --unmanaged: Wine draws the window frames itself,
# for X servers without a window manager.
wine_prepare_prefix() {
  [[ -f "$WINEPREFIX/system.reg" ]] && return 0
  mkdir -p "$WINEPREFIX"
  DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml=" wine_run wineboot -i >/dev/null 2>&1 || true
  if [[ -d /usr/share/wine/fonts ]]; then
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  if [[ "${1:-}" == --unmanaged ]]; then
    wine_run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  fi
  wineserver -w || true
}
