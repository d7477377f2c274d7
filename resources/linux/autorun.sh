#!/bin/sh
# Desktops that honour media autorun (the freedesktop.org autostart rules) offer to run this
# script when the disc is inserted. It starts the menu that lies beside it; the menu finds its
# catalogue, info.txt, in its own folder.
here=$(dirname "$0")
exec "$here/autorun"
