# The Linux menu that discs carry, built on the oldest system it must start on, and the Debian
# roots that build it and that the tests start it in. Source it (it needs root and debootstrap).
#
# A program linked on this machine needs the glibc of this machine: the static libstdc++ and
# libgcc of a newer compiler call functions that older C libraries lack. Built by Debian 11's own
# compiler against Debian 11's libraries, the menu starts there (glibc 2.31, GTK 3.24.24) and on
# every later system.
#
# The roots are made once with debootstrap and kept in AUTORUN_ROOTS (by default a cache folder
# outside the source tree, so that a fresh clone on the same machine finds them); each is made in
# a temporary folder and renamed when complete, so a root cut short is never taken for one.
[[ -n "${ROOT:-}" ]] || ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
AUTORUN_ROOTS=${AUTORUN_ROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/autorun/roots}
AUTORUN_DEBIAN_MIRROR=${AUTORUN_DEBIAN_MIRROR:-http://deb.debian.org/debian}

# What a reader's system needs to show the menu: GTK 3, and what its install needs besides (without
# dbus-x11 the install of dconf-service stops), and a font. trixie renamed the GTK package.
COMPAT_READER_PACKAGES_bullseye=libgtk-3-0,dbus-x11,fonts-dejavu-core
COMPAT_READER_PACKAGES_trixie=libgtk-3-0t64,dbus-x11,fonts-dejavu-core
# What building the menu needs on top of a reader's Debian 11 (googletest: the project's
# configure looks for it, though only the menu is built there).
COMPAT_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libgtk-3-dev libgtest-dev libgmock-dev)

# Why the roots cannot be made or used here, or nothing when they can.
compat_unavailable() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "making and entering Debian roots needs root"
  elif ! command -v debootstrap >/dev/null; then
    echo "debootstrap is not installed"
  elif ! unshare --mount true 2>/dev/null; then
    echo "this machine cannot make a mount namespace (unshare --mount)"
  fi
}

# Runs COMMAND... in a mount namespace of its own: what it mounts goes away with it, however it
# ends, and is never seen outside.
compat_private_mounts() {
  unshare --mount --propagation private -- "$@"
}

# Makes (once) the root NAME of Debian SUITE with the packages PACKAGES (comma-separated) and
# prints its folder. Another run making the same root meanwhile is waited for.
#   compat_debian_root NAME SUITE PACKAGES
compat_debian_root() {
  local name=$1 suite=$2 packages=$3 dir="$AUTORUN_ROOTS/$1"
  mkdir -p "$AUTORUN_ROOTS"
  (
    flock 9
    # A root made for another list of packages is made again.
    [[ "$(cat "$dir/.autorun-root" 2>/dev/null)" == "$suite $packages" ]] && exit 0
    local work="$AUTORUN_ROOTS/.$name.making"
    rm -rf --one-file-system "$work" "$dir"
    echo "==> making a Debian $suite root in $dir (once)" >&2
    # debootstrap mounts /proc and /sys in the root while it installs: in a namespace of its own
    # those go with it, even when it is cut short.
    if ! compat_private_mounts debootstrap --variant=minbase --include="$packages" "$suite" \
      "$work" "$AUTORUN_DEBIAN_MIRROR" >"$AUTORUN_ROOTS/.$name.log" 2>&1; then
      echo "debootstrap $suite failed; its log: $AUTORUN_ROOTS/.$name.log" >&2
      exit 1
    fi
    printf '%s %s\n' "$suite" "$packages" >"$work/.autorun-root"
    mv "$work" "$dir"
  ) 9>"$AUTORUN_ROOTS/.$name.lock" || return 1
  printf '%s\n' "$dir"
}

# The Debian 11 root that builds the menu: a reader's root with the compiler and the libraries'
# headers added. Prints its folder.
compat_build_root() {
  local dir="$AUTORUN_ROOTS/bullseye-build" reader
  reader=$(compat_debian_root bullseye bullseye "$COMPAT_READER_PACKAGES_bullseye") || return 1
  (
    flock 9
    [[ "$(cat "$dir/.autorun-build-root" 2>/dev/null)" == "${COMPAT_BUILD_PACKAGES[*]}" &&
      -f "$dir/.autorun-root" ]] && cmp -s "$dir/.autorun-root" "$reader/.autorun-root" && exit 0
    local work="$AUTORUN_ROOTS/.bullseye-build.making"
    rm -rf --one-file-system "$work" "$dir"
    echo "==> making the Debian 11 root that builds the menu in $dir (once)" >&2
    cp -a "$reader" "$work"
    if ! DEBIAN_FRONTEND=noninteractive compat_private_mounts chroot "$work" sh -c \
      'apt-get update -qq && apt-get install -y -qq --no-install-recommends "$@"' sh \
      "${COMPAT_BUILD_PACKAGES[@]}" >"$AUTORUN_ROOTS/.bullseye-build.log" 2>&1; then
      echo "installing the compiler in the Debian 11 root failed; its log:" \
        "$AUTORUN_ROOTS/.bullseye-build.log" >&2
      exit 1
    fi
    chroot "$work" apt-get clean
    printf '%s\n' "${COMPAT_BUILD_PACKAGES[*]}" >"$work/.autorun-build-root"
    mv "$work" "$dir"
  ) 9>"$AUTORUN_ROOTS/.bullseye-build.lock" || return 1
  printf '%s\n' "$dir"
}

# A reader's root the tests start the menu in, of Debian SUITE (bullseye, the oldest system the menu
# must start on, or trixie); prints its folder.
compat_reader_root() {
  local packages=COMPAT_READER_PACKAGES_$1
  [[ -n "${!packages:-}" ]] || { echo "no reader's root for Debian $1" >&2; return 1; }
  compat_debian_root "$1" "$1" "${!packages}"
}

# Builds the Linux menu and autorun-disc in the Debian 11 root, from this tree's sources as they
# are, and writes them to build/linux-compat/autorun and build/linux-compat/autorun-disc: the
# release's tool too runs on every system its discs start on. The root's build folder is kept, so
# that a second run only rebuilds what changed.
build_compat_menu() {
  local why broot out="$ROOT/build/linux-compat"
  why=$(compat_unavailable)
  if [[ -n "$why" ]]; then
    echo "cannot build the Linux menu for older systems: $why" >&2
    return 1
  fi
  broot=$(compat_build_root) || return 1
  mkdir -p "$out"
  # The tree is seen in the root at a folder of its own, named after its place here: roots are
  # shared between the clones of a machine, and the kept build folder names its sources' folder.
  local inside
  inside="$broot/srv/autorun-$(printf '%s' "$ROOT" | sha256sum | cut -c1-16)"
  mkdir -p "$inside"
  (
    flock 9
    compat_private_mounts sh -c '
      set -e
      mount --bind "$1" "$2"
      mount -t proc proc "$3/proc"
      chroot "$3" sh -c "
        set -e
        cd \"\$1\"
        [ -f build/linux-compat/cmake/build.ninja ] ||
          cmake -S . -B build/linux-compat/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DAUTORUN_PLATFORM=gtk >/dev/null
        cmake --build build/linux-compat/cmake --target autorun autorun-disc -j4
      " sh "${2#"$3"}"
    ' sh "$ROOT" "$inside" "$broot" || exit 1
    # Replaced whole, never written over in place: a test may be running the one it replaces.
    local program
    for program in autorun autorun-disc; do
      cp "$out/cmake/$program" "$out/.$program.new"
      mv "$out/.$program.new" "$out/$program"
    done
  ) 9>"$out/.lock"
}
