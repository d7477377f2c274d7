# Starting an X server of a script's own (Xvfb), for the scripts, the tests and the benchmarks.
# Source it.

# Starts Xvfb on the first free display number from FIRST to LAST and waits until it accepts
# clients; exports DISPLAY and sets XVFB_PID. Returns 1 when no server could be started. The caller
# stops the server (kill "$XVFB_PID"), usually from its EXIT trap.
#   start_xvfb FIRST LAST
start_xvfb() {
  local n i ready
  ready=$(mktemp)
  for n in $(seq "$1" "$2"); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    : >"$ready"
    # The server writes its number to -displayfd once it accepts clients; one that lost the number
    # to another server starting at the same time never does. -noreset: a server that resets when
    # its last client leaves refuses connections while it does.
    Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$ready" \
      >/dev/null 2>&1 &
    XVFB_PID=$!
    for i in $(seq 400); do
      [[ -s "$ready" ]] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [[ -s "$ready" ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
      rm -f "$ready"
      export DISPLAY=":$n"
      return 0
    fi
    # Another server took the number meanwhile, or this one died: try the next.
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  rm -f "$ready"
  return 1
}
