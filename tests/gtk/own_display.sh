#!/usr/bin/env bash
# Runs a command on an X server of its own (scripts/lib/xserver.sh), so that key presses and clicks
# reach only the program under test; the server stops when the command ends.
#   own_display.sh COMMAND [ARGUMENT...]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/xserver.sh"
# Display numbers away from the low ones desktops and other tools take.
start_xvfb 300 599 || { echo "no X server could be started" >&2; exit 1; }
trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
"$@"
