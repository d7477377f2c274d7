#!/usr/bin/env bash
# The Information window with a long description: one line of prose-like words of 10 KB, 64 KiB
# (the longest the menu shows whole), the same without spaces (two-byte letters), and 1 MB
# (shown cut at 64 KiB). The goal: shown whole, and the program idle, within a second.
#
# For each size the Linux program starts on an X server of this script's own with a catalogue
# holding that description; Alt+N opens the window and the script measures the time from the key
# until the window is on screen and until the program is idle again (it neither runs nor waits to
# run for half a second), then the same for Ctrl+End (the caret to the end of the text,
# scrolling there), and the resident memory.
# The baseline, measured in the same run, is a description of one short sentence.
#   bench/gtk/description.sh [ROUNDS]      AUTORUN=path/to/autorun to measure another build
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=${1:-3}
source "$root/scripts/lib/common.sh"

if [[ -z "${AUTORUN:-}" ]]; then
  build_preset linux >/dev/null
  AUTORUN="$root/build/linux/autorun"
fi
work=$(mktemp -d)
trap 'kill ${XVFB_PID:-} 2>/dev/null || true; rm -rf "$work"' EXIT

start_xvfb 800 899 || { echo "no X server could be started" >&2; exit 1; }
export NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS

python3 - "$AUTORUN" "$work" "$rounds" <<'PY'
import os, shutil, statistics, subprocess, sys, time

autorun, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
info = r"^Información\.\.\.$"


def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def cpu(pid):
    """Processor time used so far; None while the process waits to run, which on a loaded machine
    can last longer than a quiet spell."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return None if fields[0] == "R" else int(fields[11]) + int(fields[12])


def rss_kib(pid):
    return next(int(l.split()[1]) for l in open(f"/proc/{pid}/status") if l.startswith("VmRSS:"))


def until_idle(pid, since, quiet=0.5, limit=600.0):
    """Seconds from `since` to the last moment the process used the processor, once it has used
    none for `quiet` seconds."""
    last, busy_until = cpu(pid), time.monotonic()
    while time.monotonic() - busy_until < quiet:
        if time.monotonic() - since > limit:
            return float("inf")
        time.sleep(0.01)
        now = cpu(pid)
        if now is None or now != last:
            last, busy_until = now, time.monotonic()
    return busy_until - since


def measure(description):
    disc = os.path.join(work, "disc")
    shutil.rmtree(disc, ignore_errors=True)
    os.makedirs(disc)
    shutil.copy(autorun, os.path.join(disc, "autorun"))
    with open(os.path.join(disc, "info.txt"), "wb") as f:
        f.write(b"Disco\r\nVisor\r\nv.sh\r\n" + description + b"\r\nFIN\r\n")
    p = subprocess.Popen([os.path.join(disc, "autorun")])
    try:
        while not xdo("search", "--onlyvisible", "--name", "^CD/DVD: "):
            time.sleep(0.01)
        until_idle(p.pid, time.monotonic())
        t0 = time.monotonic()
        xdo("key", "alt+n")
        while not xdo("search", "--onlyvisible", "--name", info):
            time.sleep(0.01)
        shown = time.monotonic() - t0
        idle = until_idle(p.pid, t0)
        t1 = time.monotonic()
        xdo("key", "ctrl+End")
        scrolled = until_idle(p.pid, t1)
        resident = rss_kib(p.pid)
        # Again, closed as soon as it is on screen, while the rest of the text is laid out.
        xdo("key", "alt+c")
        while xdo("search", "--onlyvisible", "--name", info):
            time.sleep(0.01)
        xdo("key", "alt+n")
        while not xdo("search", "--onlyvisible", "--name", info):
            time.sleep(0.01)
        t2 = time.monotonic()
        xdo("key", "alt+c")
        while xdo("search", "--onlyvisible", "--name", info):
            time.sleep(0.01)
        return shown, idle, scrolled, resident, time.monotonic() - t2
    finally:
        p.terminate()
        p.wait()


def prose(size):
    """Words of many lengths, capitals, commas and full stops, as a fixed pseudo-random sequence
    picks them; Windows-1252, as a catalogue is."""
    words = ("el programa muestra fotos y dibujos en los formatos comunes con una descripción más "
             "larga que el ancho de la ventana instala todos sus ficheros a herramientas del disco "
             "para configurar su equipo sin esfuerzo").encode("cp1252").split()
    out, x, capital = bytearray(), 12345, True
    while len(out) < size:
        x = (x * 1103515245 + 12345) % 2**32
        word = words[(x >> 16) % len(words)]
        out += word[:1].upper() + word[1:] if capital else word
        x = (x * 1103515245 + 12345) % 2**32
        r = (x >> 16) % 100
        capital = r < 8
        out += b". " if capital else b", " if r < 15 else b" "
    return bytes(out[:size])


sentence = b"Muestra fotos y dibujos en los formatos comunes."
sizes = [("one sentence", len(sentence)), ("10 KB", 10 << 10), ("64 KiB", 64 << 10),
         ("64 KiB, no space", 64 << 10), ("1 MB", 1 << 20)]
results = {}
measure(sentence)  # once first, to warm the caches
for _ in range(rounds):
    for name, size in sizes:
        text = (sentence if size == len(sentence) else
                "añadido".encode("cp1252") * (size // 8) if "no space" in name else prose(size))
        results.setdefault(name, []).append(measure(text))
def median(name, i):
    return statistics.median(r[i] for r in results[name])


base = median("one sentence", 1)
print(f"Information window with a long description; median of {rounds} rounds")
print("  (shown: Alt+N to the window on screen; idle: Alt+N until the program is idle again;")
print("   Ctrl+End: the caret to the end of the text, until idle; Alt+C: closing the window as soon")
print("   as it is on screen, until it is gone)")
for name, _ in sizes:
    print(f"  {name:16s} shown {median(name, 0) * 1000:7.0f} ms   idle {median(name, 1) * 1000:7.0f} ms"
          f" ({median(name, 1) / base:5.1f} x one sentence)   Ctrl+End {median(name, 2) * 1000:6.0f} ms"
          f"   Alt+C {median(name, 4) * 1000:6.0f} ms   resident {median(name, 3) // 1024:4d} MiB")
PY
