#!/bin/sh
# Desktops that honour media autorun (the freedesktop.org autostart rules) offer to run this
# script when the disc is inserted. It starts the menu that lies beside it; the menu finds its
# catalogue, info.txt, in its own folder.
#
# The folder is taken from $0 by parameter expansion: command substitution would drop a newline
# that ends the folder's name, and dirname would read a name starting with "-" as an option.
case $0 in
  */*) here=${0%/*} ;;
  *) here=. ;;
esac
case $here in
  -*) here=./$here ;;
esac
menu=$here/autorun

# The number of $2 bytes at offset $1 of the menu, in the byte order of its ELF header ($order:
# 1 little-endian, 2 big-endian); fails where the file ends first.
number() {
  n=0 i=0
  for b in $(od -An -v -tu1 -j "$1" -N "$2" -- "$menu"); do
    if [ "$order" = 1 ]; then n=$((n + (b << (8 * i)))); else n=$((n * 256 + b)); fi
    i=$((i + 1))
  done
  [ "$i" = "$2" ] && echo "$n"
}

# The dynamic loader that the menu's program headers name (its PT_INTERP), exactly as the system
# would take it to run the menu.
loader() {
  set -- $(od -An -v -tu1 -N 6 -- "$menu")
  [ "$1 $2 $3 $4" = "127 69 76 70" ] || return 1
  order=$6
  if [ "$5" = 2 ]; then  # 64-bit: e_phoff at 32, e_phentsize at 54, e_phnum at 56
    table=$(number 32 8) && size=$(number 54 2) && count=$(number 56 2) || return 1
    at=8 width=8 length=32
  else  # 32-bit: e_phoff at 28, e_phentsize at 42, e_phnum at 44
    table=$(number 28 4) && size=$(number 42 2) && count=$(number 44 2) || return 1
    at=4 width=4 length=16
  fi
  while [ "$count" -gt 0 ]; do
    if [ "$(number "$table" 4)" = 3 ]; then
      offset=$(number $((table + at)) "$width") &&
        bytes=$(number $((table + length)) "$width") || return 1
      # The name without its closing NUL.
      dd if="$menu" bs=1 skip="$offset" count=$((bytes - 1)) 2>/dev/null
      return
    fi
    table=$((table + size)) count=$((count - 1))
  done
  return 1
}

# A medium whose file system keeps no execute bits (a FAT stick, which desktops mount with
# showexec) shows the menu as a plain file: the loader runs it then, which needs only leave to
# read it. Otherwise the shell's own error says why it does not start.
if [ ! -x "$menu" ] && [ -r "$menu" ]; then
  ld=$(loader) && [ -x "$ld" ] && exec "$ld" "$menu"
fi
exec "$menu"
