"""The harness of the Linux program's end-to-end tests: it drives the program from outside as a
person or a screen reader would.

A case runs the real program on an X server of its own (Xvfb, started by own_display.sh), in a
folder with a real catalogue, and reads what it shows through the accessibility interface (AT-SPI).
Input is real: xdotool's key presses and clicks at the places AT-SPI reports. Launches are observed
for real: a small recorder is the desktop's default application for the installers' type and for
web addresses, and writes down what it was asked to open.

The case files (main_window.py, install.py, information.py, catalogues.py) are unittest modules;
CMake runs each case as a test of its own, on an X server and in a D-Bus session of its own:
    AUTORUN_E2E_PROGRAM=build/linux/autorun \
    AUTORUN_E2E_CURSOR_NAME=build/linux/tests/gtk/cursor_name PYTHONPATH=tests/gtk \
    tests/gtk/own_display.sh dbus-run-session -- /usr/bin/python3 -m unittest -v \
        main_window.MainWindow.test_main_window
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import pyatspi

DEADLINE = 15.0  # seconds any awaited state may take


TITLE = "Software 2004"


# (name, installer line, description) in file order; Windows-1252 like a real disc.
RECORDS = [
    ("Zeta", "Zeta\\instalar.sh", "Herramientas de la última letra."),
    ("Visor", "Visor\\setup.sh", "Muestra fotos y dibujos en los formatos comunes. " * 6),
    ("Información", "Docs\\info.sh", "Todo sobre el disco."),
    ("VISOR", "Otro\\setup.sh", "El segundo visor, que nunca se encuentra."),
    ("alfa", "Datos\\alfa.sin-programa", "Un archivo que ningún programa abre."),
    ("Zeta", "Otro\\zeta.sh", "La segunda Zeta, que nunca se encuentra."),
]


LISTED = ["alfa", "Información", "Visor", "VISOR", "Zeta", "Zeta"]


class Failure(AssertionError):
    """A state the program did not reach or a value it did not show."""


def wait_for(what, probe, deadline=DEADLINE):
    """Polls probe() until it returns something true; fails with `what` at the deadline."""
    end = time.monotonic() + deadline
    last_error = None
    while time.monotonic() < end:
        try:
            value = probe()
            if value:
                return value
        except Exception as e:  # the tree changes under us while windows come and go
            last_error = e
        time.sleep(0.05)
    raise Failure(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure(f"{what}: got {actual!r}, wanted {wanted!r}")


# ---------------------------------------------------------------------------------------------
# The world a case runs in: an X server, the accessibility bus, a disc folder, a recorder.


class World:
    def __init__(self, autorun):
        self.autorun = autorun
        self.tmp = tempfile.mkdtemp(prefix="autorun-e2e-")
        self.disc = os.path.join(self.tmp, "disc")
        self.log = os.path.join(self.tmp, "launches.log")
        self.processes = []
        self.program = None
        self.env = dict(os.environ)
        self._use_x()
        self._start_accessibility()
        self._register_recorder()
        os.makedirs(self.disc)
        shutil.copy(autorun, os.path.join(self.disc, "autorun"))

    def _use_x(self):
        # The X server is the case's own, started by own_display.sh.
        if not os.environ.get("DISPLAY"):
            raise Failure("no DISPLAY: run the case through tests/gtk/own_display.sh")

    def _start_accessibility(self):
        self.env["GTK_A11Y"] = "atk"
        self.env.pop("NO_AT_BRIDGE", None)
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=self.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        self.processes.append(launcher)

    def _register_recorder(self):
        config = os.path.join(self.tmp, "config")
        data = os.path.join(self.tmp, "data")
        apps = os.path.join(data, "applications")
        os.makedirs(config)
        os.makedirs(apps)
        recorder = os.path.join(self.tmp, "recorder.sh")
        with open(recorder, "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{self.log}'\n")
        os.chmod(recorder, 0o755)
        for name, exec_arg, types in [("recorder-file", "%f", "application/x-shellscript;"),
                                      ("recorder-web", "%u", "x-scheme-handler/https;")]:
            with open(os.path.join(apps, name + ".desktop"), "w") as f:
                f.write("[Desktop Entry]\nType=Application\nName=Recorder\n"
                        f"Exec={recorder} {exec_arg}\nMimeType={types}\nNoDisplay=true\n")
        with open(os.path.join(config, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n"
                    "application/x-shellscript=recorder-file.desktop\n"
                    "x-scheme-handler/https=recorder-web.desktop\n")
        self.env["XDG_CONFIG_HOME"] = config
        self.env["XDG_DATA_HOME"] = data
        # The system's MIME database and icons, none of its applications.
        share = os.path.join(self.tmp, "share")
        os.makedirs(share)
        for part in ("mime", "icons"):
            os.symlink(os.path.join("/usr/share", part), os.path.join(share, part))
        self.env["XDG_DATA_DIRS"] = os.path.join(self.tmp, "share")
        self.env["LC_ALL"] = "C.UTF-8"

    def write_catalogue(self, title=TITLE, records=RECORDS):
        """Writes info.txt; texts are str (written as Windows-1252) or raw bytes."""
        lines = [title]
        for i, (name, installer, description) in enumerate(records):
            lines += [name, installer, description, "FIN" if i == len(records) - 1 else "----------"]
            if isinstance(installer, bytes):
                continue
            path = os.path.join(self.disc, *installer.split("\\"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                # A shell script without "#!", which the menu does not run: the desktop's
                # default application for its type opens it.
                f.write(b"echo instalando\n" if path.endswith(".sh") else b"\0\1\2\3")
        with open(os.path.join(self.disc, "info.txt"), "wb") as f:
            f.write(b"\r\n".join(l if isinstance(l, bytes) else l.encode("cp1252") for l in lines)
                    + b"\r\n")

    def start(self, entry="autorun", **env):
        self.program = subprocess.Popen([os.path.join(self.disc, entry)], env={**self.env, **env},
                                        cwd=self.tmp)
        self.processes.append(self.program)
        return self.program

    def launches(self):
        try:
            with open(self.log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Reading the program through AT-SPI, and acting on it with xdotool.


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def find_all(acc, pred):
    found = []
    stack = [acc]
    while stack:
        a = stack.pop()
        if a is None:
            continue
        try:
            if pred(a):
                found.append(a)
            stack.extend(reversed(children(a)))
        except Exception:
            continue
    return found


def find(acc, pred):
    found = find_all(acc, pred)
    return found[0] if found else None


def role(acc):
    return acc.getRoleName()


def has_state(acc, state):
    return acc.getState().contains(state)


class Program:
    def __init__(self, process):
        self.process = process

    def app(self):
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.get_process_id() == self.process.pid:
                return a
        return None

    def windows(self):
        app = self.app()
        return [w for w in children(app) if has_state(w, pyatspi.STATE_SHOWING)] if app else []

    def window(self, pred, what):
        return wait_for(what, lambda: next((w for w in self.windows() if pred(w)), None))

    def main(self):
        return self.window(lambda w: role(w) == "frame" and w.name.startswith("CD/DVD: "),
                           "the main window")

    def information(self):
        return self.window(lambda w: role(w) == "dialog" and w.name == "Información...",
                           "the information window")

    def alert(self):
        return self.window(lambda w: role(w) == "alert", "a message box")

    def gone(self, what, pred):
        wait_for(what, lambda: not any(pred(w) for w in self.windows()))

    def exited(self):
        wait_for("the program to end", lambda: self.process.poll() is not None)
        return self.process.returncode


def by_id(root, ident):
    return wait_for(f"control {ident}",
                    lambda: find(root, lambda a: a.accessibleId == ident))


def list_entries(main):
    table = by_id(main, "Lista")
    return [c for c in children(table) if role(c) == "table cell"]


def list_state(main):
    cells = list_entries(main)
    names = [c.name for c in cells]
    selected = [c.name for c in cells if has_state(c, pyatspi.STATE_SELECTED)]
    return names, selected


def texts_of(window):
    return [a.name or a.queryText().getText(0, -1) for a in
            find_all(window, lambda a: role(a) == "label")]


def cursor_name():
    """The name of the cursor the X server shows, as the helper program (cursor_name.c) reads it."""
    return subprocess.run([os.environ["AUTORUN_E2E_CURSOR_NAME"]], capture_output=True, text=True,
                          check=True).stdout.strip()


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def x_properties(pid, name):
    """WM_CLASS and whether _NET_WM_ICON is set, of the program's X window with the given name."""
    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name", name],
                           capture_output=True, text=True)
    for wid in found.stdout.split():
        props = subprocess.run(["xprop", "-id", wid, "WM_CLASS", "_NET_WM_ICON"],
                               capture_output=True, text=True).stdout
        wm_class = next((l.split("=", 1)[1].strip() for l in props.splitlines()
                         if l.startswith("WM_CLASS")), None)
        if wm_class:
            return wm_class, "_NET_WM_ICON(CARDINAL) =" in props
    return None


# _MOTIF_WM_HINTS: its flags say which of functions and decorations it sets; the bits that offer
# minimising and maximising, and the one that means "all but those set".
MWM_FUNCTIONS, MWM_DECORATIONS = 0x1, 0x2


MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x1, 0x8, 0x10


MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x1, 0x20, 0x40


def motif_hints(pid, name):
    """(flags, functions, decorations) of the program's X window with the given name, or None."""
    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name", name],
                           capture_output=True, text=True)
    for wid in found.stdout.split():
        props = subprocess.run(["xprop", "-id", wid, "_MOTIF_WM_HINTS"],
                               capture_output=True, text=True).stdout
        if "=" in props:
            return tuple(int(v, 16) for v in props.split("=", 1)[1].split(",")[:3])
    return None


def expect_close_box_only(program, name):
    """The window asks the window manager for no minimise and no maximise, box or function."""
    flags, functions, decorations = wait_for(f"the Motif hints of {name}",
                                             lambda: motif_hints(program.process.pid, name))
    offered = (not flags & MWM_FUNCTIONS or functions & MWM_FUNC_ALL
               or functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE)
               or not flags & MWM_DECORATIONS or decorations & MWM_DECOR_ALL
               or decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE))
    if offered:
        raise Failure(f"{name} offers minimising or maximising: flags {flags:#x}, functions "
                      f"{functions:#x}, decorations {decorations:#x}")


def desktop_class():
    path = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "linux",
                        "autorun.desktop")
    with open(path, encoding="utf-8") as f:
        return next(l.split("=", 1)[1].strip() for l in f if l.startswith("StartupWMClass="))


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


last_click = (None, 0.0)


DOUBLE_CLICK_TIME = 0.4  # GTK's default


def click(acc, button=1, repeat=1):
    """Clicks at the middle of acc. Two single clicks on one spot are kept further apart than a
    double click, as a person's would be."""
    global last_click
    x, y = centre(acc)
    since = time.monotonic() - last_click[1]
    if last_click[0] == (x, y, button) and since < DOUBLE_CLICK_TIME + 0.1:
        time.sleep(DOUBLE_CLICK_TIME + 0.1 - since)
    xdo("mousemove", str(x), str(y))
    xdo("click", "--repeat", str(repeat), "--delay", "60", str(button))
    last_click = ((x, y, button), time.monotonic())


def key(*keys):
    xdo("key", "--delay", "30", *keys)


def select(main, name, occurrence=0):
    cell = [c for c in list_entries(main) if c.name == name][occurrence]
    click(cell)
    wait_for(f"{name} selected", lambda: has_state(cell, pyatspi.STATE_SELECTED))


def pixel(x, y):
    out = subprocess.run(["import", "-window", "root", "-depth", "8", "-crop", f"1x1+{x}+{y}",
                          "txt:-"], check=True, capture_output=True, text=True).stdout
    return "#" + out.splitlines()[1].split("#")[1][:6].upper()


def colour_inside(acc, dx=-3, dy=-3):
    """The colour near the bottom right corner of acc (dx, dy from it), where nothing is drawn."""
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return pixel(e.x + e.width + dx, e.y + e.height + dy)


def sign_colour(alert):
    """The colour that dominates the message box's sign: 'yellow', 'red' or None."""
    icon = find(alert, lambda a: role(a) == "icon")
    if not icon:
        return None
    e = icon.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    out = subprocess.run(["import", "-window", "root", "-depth", "8", "-crop",
                          f"{e.width}x{e.height}+{e.x}+{e.y}", "txt:-"],
                         check=True, capture_output=True, text=True).stdout
    counts = {"yellow": 0, "red": 0}
    for line in out.splitlines()[1:]:
        r, g, b = (int(line.split("#")[1][i:i + 2], 16) for i in (0, 2, 4))
        if r > 180 and g > 120 and b < 80:
            counts["yellow"] += 1
        elif r > 180 and g < 80 and b < 80:
            counts["red"] += 1
    best = max(counts, key=counts.get)
    return best if counts[best] > 20 else None


def answer_alert(program, title, text, sign):
    """Checks the open message box and presses its OK button."""
    alert = program.alert()
    expect("message box title", alert.name, title)
    wait_for(f"the text {text!r}", lambda: text in texts_of(alert))
    expect("message box sign", wait_for("the sign", lambda: sign_colour(alert)), sign)
    ok = find(alert, lambda a: role(a) == "push button")
    click(ok)
    program.gone("the message box to close", lambda w: role(w) == "alert")


def popup(program, main, item, by_key=False):
    if by_key:
        key("Menu")
    else:
        click(by_id(main, "Lista"), button=3)
    entry = wait_for(f"the menu item {item}",
                     lambda: next((m for w in program.windows() for m in
                                   find_all(w, lambda a: role(a) == "menu item" and a.name == item)
                                   if has_state(m, pyatspi.STATE_SHOWING)), None))
    click(entry)


def process_state(pid):
    """(state letter, parent pid) of a process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return fields[0], int(fields[1])
    except (FileNotFoundError, ProcessLookupError):
        return None


def memo_text(info):
    return by_id(info, "LTexto").queryText().getText(0, -1)


def clipboard_text():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          timeout=10).stdout.decode()


def check_copy(memo, text, *select, deadline=DEADLINE):
    """Selects in the focused memo with the keys given (after ctrl+Home), copies with ctrl+c and
    checks that the clipboard holds the selected part of `text`, exactly; the selection is to
    cross a line the memo wrapped."""
    nothing = "nothing copied yet"
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=nothing.encode(), check=True)
    wait_for("the clipboard to hold the harness's text", lambda: clipboard_text() == nothing)
    accessible = memo.queryText()
    key("ctrl+Home")
    wait_for("the caret at the start", lambda: accessible.caretOffset == 0, deadline)
    key(*select)
    start, end = wait_for("a selection", lambda: (lambda s: s[1] > s[0] and s)(
        accessible.getSelection(0) if accessible.getNSelections() else (0, 0)), deadline)
    key("ctrl+c")
    copied = wait_for("the copy", lambda: (lambda c: c != nothing and c)(clipboard_text()), deadline)
    expect(f"the copy of {start}-{end}", copied, text[start:end])
    first = accessible.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)[1]
    last = accessible.getCharacterExtents(end - 1, pyatspi.DESKTOP_COORDS)[1]
    if first == last:
        raise Failure(f"the selection {start}-{end} lies within one line")
    key("ctrl+Home")


def visible_windows(title_pattern):
    """X windows of the display whose title matches the pattern: faster to poll than AT-SPI."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern],
                          capture_output=True, text=True).stdout.split()


def resident_kib(process):
    with open(f"/proc/{process.pid}/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))


def prose(size):
    """Words of many lengths, capitals, commas and full stops, as a fixed pseudo-random sequence
    picks them."""
    words = ("el programa muestra fotos y dibujos en los formatos comunes con una descripcion mas "
             "larga que el ancho de la ventana instala todos sus ficheros a herramientas del "
             "disco para configurar su equipo sin esfuerzo").split()
    out, length, x, capital = [], 0, 12345, True
    while length < size:
        x = (x * 1103515245 + 12345) % 2**32
        word = words[(x >> 16) % len(words)]
        x = (x * 1103515245 + 12345) % 2**32
        r = (x >> 16) % 100
        out += [word.capitalize() if capital else word, ". " if r < 8 else ", " if r < 15 else " "]
        length += len(out[-2]) + len(out[-1])
        capital = r < 8
    return "".join(out)[:size]


def menu_item(program, name):
    return wait_for(f"the menu item {name}",
                    lambda: next((m for w in program.windows() for m in
                                  find_all(w, lambda a: role(a) == "menu item" and a.name == name)
                                  if has_state(m, pyatspi.STATE_SHOWING)), None))


def web_link(main):
    return wait_for("the web address",
                    lambda: find(main, lambda a: role(a) == "link" and a.name.startswith("https://")))


def region(acc, inset=0):
    """The pixels of acc on the screen, as (r, g, b) tuples, `inset` pixels in from its edges."""
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    out = subprocess.run(["import", "-window", "root", "-depth", "8", "-crop",
                          f"{e.width - 2 * inset}x{e.height - 2 * inset}+{e.x + inset}+{e.y + inset}",
                          "txt:-"], check=True, capture_output=True, text=True).stdout
    return [tuple(int(line.split("#")[1][i:i + 2], 16) for i in (0, 2, 4))
            for line in out.splitlines()[1:]]


def luminance(rgb):
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    x, y = sorted((luminance(a), luminance(b)))
    return (y + 0.05) / (x + 0.05)


def text_contrast(acc, inset=0):
    """The contrast of the text drawn in acc with its background, the colour most of its pixels
    have: the most the ink's colours reach."""
    pixels = region(acc, inset)
    background = max(set(pixels), key=pixels.count)
    return max(contrast(p, background) for p in pixels)


# ---------------------------------------------------------------------------------------------
# The cases' frame.


class Case(unittest.TestCase):
    """A test case in a world of its own, on the program AUTORUN_E2E_PROGRAM names. At a failure it
    tells how the processes ended and keeps a picture of the screen."""

    def setUp(self):
        self.world = World(os.path.abspath(os.environ["AUTORUN_E2E_PROGRAM"]))
        self.addCleanup(self.world.close)

    def play(self, case):
        """Runs case(world), a case function of the case files."""
        try:
            case(self.world)
        except Exception:
            for p in self.world.processes:
                print(p.args[0], "ended with", p.poll())
            shot = f"/tmp/autorun-e2e-{case.__name__.removeprefix('case_')}.png"
            subprocess.run(["import", "-window", "root", shot])
            print(f"screen at the failure: {shot}")
            raise
