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
exec "$here/autorun"
