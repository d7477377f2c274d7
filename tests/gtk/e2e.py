#!/usr/bin/python3
"""End-to-end tests of the Linux program, driven from outside as a person or a screen reader would.

Each case runs the real program on an X server of its own (Xvfb, started by own_display.sh), in a
folder with a real catalogue, and reads what it shows through the accessibility interface (AT-SPI). Input is real:
xdotool's key presses and clicks at the places AT-SPI reports. Launches are observed for real: a
small recorder is the desktop's default application for the installers' type and for web
addresses, and writes down what it was asked to open.

Run it on an X server and in a D-Bus session of its own:
    tests/gtk/own_display.sh dbus-run-session -- /usr/bin/python3 e2e.py \
        --autorun build/linux/autorun \
        --cursor-name build/linux/tests/gtk/cursor_name CASE
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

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


class Failure(Exception):
    pass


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


CURSOR_NAME = None  # the helper program that prints the cursor's name


def cursor_name():
    return subprocess.run([CURSOR_NAME], capture_output=True, text=True,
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


# ---------------------------------------------------------------------------------------------
# The cases.


def case_main_window(world):
    """Caption, sorted entries with the first selected, the keyboard in the list, Esc to close."""
    world.write_catalogue()
    program = Program(world.start())
    main = program.main()
    expect("caption", main.name, "CD/DVD: " + TITLE)
    # The desktop file names the program on the task bar for windows of its StartupWMClass, and
    # the windows carry the application's icon.
    wm_class, icon = wait_for("the main window's X properties",
                              lambda: x_properties(program.process.pid, "^CD/DVD: "))
    wanted = desktop_class()
    expect("window class", wm_class, f'"{wanted}", "{wanted}"')
    expect("window icon set", icon, True)
    wait_for("the banner", lambda: "Contenido del CD/DVD" in texts_of(main))
    names, selected = wait_for("the list", lambda: (lambda s: s if s[1] else None)(list_state(main)))
    expect("entries", names, LISTED)
    expect("selection", selected, [LISTED[0]])
    buttons = [a.name for a in find_all(main, lambda a: role(a) == "push button")]
    expect("buttons", buttons, ["Instalar", "Información", "Cerrar"])
    # Tab goes round the list and the three buttons, in the design's order.
    for ident in ["Button2", "Button3", "Button1", "Lista"]:
        key("Tab")
        wait_for(f"{ident} focused", lambda: has_state(by_id(main, ident), pyatspi.STATE_FOCUSED))
    key("Down", "Down")
    wait_for("the third entry selected", lambda: list_state(main)[1] == [LISTED[2]])
    key("v")  # typing moves to the next entry with that initial
    wait_for("the next V entry selected", lambda: list_state(main)[1] == [LISTED[3]])
    # Dragging the splitter to the left widens the buttons' panel, which keeps its buttons at its
    # left edge; making the window wider widens the list.
    def left(ident):
        return by_id(main, ident).queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x

    def width(ident):
        return by_id(main, ident).queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width

    # The design's colours: the list's background, the splitter.
    expect("list background", colour_inside(by_id(main, "Lista")), "#FFFFE1")
    expect("splitter colour", colour_inside(by_id(main, "Splitter1"), -2), "#800000")
    # The buttons' hints, which screen readers read as their descriptions.
    for ident, hint in [("Button2", "Instala la aplicación elegida"),
                        ("Button3", "Muestra información sobre la aplicación elegida"),
                        ("Button1", "Cierra esta ventana")]:
        expect(f"hint of {ident}", by_id(main, ident).description, hint)
    # The pointer's shape over each kind of control.
    web = find(main, lambda a: role(a) == "link" and a.name.startswith("https://"))
    for what, acc, shape in [("a button", by_id(main, "Button2"), "pointer"),
                             ("the web address", web, "pointer"),
                             ("the splitter", by_id(main, "Splitter1"), "col-resize"),
                             ("the list", by_id(main, "Lista"), "")]:
        x, y = centre(acc)
        xdo("mousemove", str(x), str(y))
        wait_for(f"the {shape or 'default'} cursor over {what}", lambda: cursor_name() == shape)

    button_x, list_width = left("Button2"), width("Lista")
    x, y = centre(by_id(main, "Splitter1"))
    xdo("mousemove", str(x), str(y), "mousedown", "1")
    xdo("mousemove", str(x - 20), str(y), "mousemove", str(x - 40), str(y), "mouseup", "1")
    wait_for("the buttons 40 pixels further left", lambda: left("Button2") == button_x - 40)
    expect("list width after the drag", width("Lista"), list_width - 40)
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^CD/DVD: "],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    xdo("windowsize", window, "700", "450")
    wait_for("a wider list", lambda: width("Lista") == list_width - 40 + 700 - 539)
    # A drag whose pointer grab is taken away ends there: here the popup menu, opened with the
    # menu key while the button is still held, takes the grab. Moving on and letting go no longer
    # moves the splitter.
    button_x = left("Button2")
    x, y = centre(by_id(main, "Splitter1"))
    xdo("mousemove", str(x), str(y), "mousedown", "1")
    xdo("mousemove", str(x - 10), str(y), "mousemove", str(x - 20), str(y))
    wait_for("the buttons following the drag", lambda: left("Button2") == button_x - 20)
    key("Menu")
    wait_for("the popup menu", lambda: any(
        has_state(m, pyatspi.STATE_SHOWING) for w in program.windows()
        for m in find_all(w, lambda a: role(a) == "menu item")))
    key("Escape")
    program.gone("the popup menu to close",
                 lambda w: find_all(w, lambda a: role(a) == "menu item"))
    xdo("mousemove", str(x - 60), str(y), "mouseup", "1")
    # Everything before it is served once Tab has moved the focus.
    focused = next(i for i in ["Lista", "Button2", "Button3", "Button1"]
                   if has_state(by_id(main, i), pyatspi.STATE_FOCUSED))
    key("Tab")
    wait_for("the focus moved on", lambda: not has_state(by_id(main, focused),
                                                         pyatspi.STATE_FOCUSED))
    expect("buttons after the interrupted drag", left("Button2"), button_x - 20)
    key("Escape")
    expect("exit status", program.exited(), 0)


# How Install is asked for, each from the main window with an entry selected.
INSTALL_TRIGGERS = {
    "button": lambda program, main: click(by_id(main, "Button2")),
    "alt+i": lambda program, main: key("alt+i"),
    "enter": lambda program, main: key("Return"),
    "double click": lambda program, main: click(next(c for c in list_entries(main)
                                            if has_state(c, pyatspi.STATE_SELECTED)), repeat=2),
    "popup menu": lambda program, main: popup(program, main, "Instalar"),
    "menu key": lambda program, main: popup(program, main, "Instalar", by_key=True),
    "space on the button": lambda program, main: on_install_button(main, "space"),
    "enter on the button": lambda program, main: on_install_button(main, "Return"),
}


def on_install_button(main, key_name):
    key("Tab")  # from the list, which the selecting click left focused
    wait_for("the Install button focused",
             lambda: has_state(by_id(main, "Button2"), pyatspi.STATE_FOCUSED))
    key(key_name)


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


def case_install(world):
    """Every way of asking for Install hands the installer to the desktop's default application."""
    world.write_catalogue()
    program = Program(world.start())
    main = program.main()
    wait_for("the list", lambda: list_state(main)[1])
    expected = os.path.join(world.disc, "Visor", "setup.sh")
    for how, trigger in INSTALL_TRIGGERS.items():
        before = len(world.launches())
        select(main, "Visor")
        trigger(program, main)
        got = wait_for(f"a launch by {how}", lambda: world.launches()[before:])
        expect(f"launch by {how}", got, [expected])
    # A name written another way, or written the same way twice, finds the first record.
    for name, occurrence, installer in [("VISOR", 0, expected),
                                        ("Zeta", 1, os.path.join(world.disc, "Zeta", "instalar.sh"))]:
        before = len(world.launches())
        select(main, name, occurrence)
        key("alt+i")
        expect(f"launch of {name} #{occurrence + 1}",
               wait_for("a launch", lambda: world.launches()[before:]), [installer])
    # A file no application opens: the desktop's error box names it and says why.
    select(main, "alfa")
    key("alt+i")
    alert = program.alert()
    expect("error box title", alert.name, os.path.join(world.disc, "Datos", "alfa.sin-programa"))
    wait_for("a reason", lambda: any(t.strip() for t in texts_of(alert)))
    click(find(alert, lambda a: role(a) == "push button"))
    program.gone("the error box to close", lambda w: role(w) == "alert")
    # The web address at the foot opens in the default browser.
    before = len(world.launches())
    web = wait_for("the web label",
                   lambda: find(main, lambda a: role(a) == "link" and a.name.startswith("https://")))
    click(web)
    expect("web launch", wait_for("the browser", lambda: world.launches()[before:]), [web.name])
    program.process.terminate()


def process_state(pid):
    """(state letter, parent pid) of a process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return fields[0], int(fields[1])
    except (FileNotFoundError, ProcessLookupError):
        return None


def case_install_program(world):
    """An installer that is a program runs by itself, in its folder, with no arguments; other
    files still go to the default application, and a program that cannot start is reported."""
    ran = os.path.join(world.tmp, "ran.log")
    installers = {
        # A script installer that writes down how it was started.
        ("Programa", "Programa\\setup.sh"):
            "#!/bin/sh\n"
            f"{{ echo \"pid:$$\"; printf 'argv:%s\\n' \"$0\" \"$@\"; echo \"count:$#\"; "
            f"echo \"cwd:$(pwd)\"; }} > '{ran}.part' && mv '{ran}.part' '{ran}'\n",
        # Executable, but neither ELF nor "#!": the default application opens it.
        ("Texto", "Texto\\leeme.sh"): "echo no soy un programa\n",
        # Its interpreter does not exist: starting it fails.
        ("Roto", "Roto\\setup.sh"): "#!/no/such/interpreter\n",
    }
    world.write_catalogue(records=[(name, installer, "d") for name, installer in installers])
    for (_, installer), text in installers.items():
        path = os.path.join(world.disc, *installer.split("\\"))
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
    program = Program(world.start())
    main = program.main()
    wait_for("the list", lambda: list_state(main)[1])

    select(main, "Programa")
    key("alt+i")
    wait_for("the installer to run", lambda: os.path.exists(ran))
    with open(ran) as f:
        record = f.read().splitlines()
    setup = os.path.join(world.disc, "Programa", "setup.sh")
    expect("how the installer was started", record[1:],
           [f"argv:{setup}", "count:0", f"cwd:{os.path.dirname(setup)}"])
    expect("launches by the default application", world.launches(), [])
    # Once it has ended, the installer is no zombie child of the menu.
    pid = int(record[0].split(":")[1])
    def ended():
        state = process_state(pid)
        return "gone" if state is None else state if state[0] == "Z" else None

    state = wait_for("the installer to end", ended)
    if state != "gone" and state[1] == program.process.pid:
        raise Failure("the installer stays a zombie child of the menu")

    select(main, "Texto")
    key("alt+i")
    expect("launch of a file that is no program",
           wait_for("a launch", lambda: world.launches()),
           [os.path.join(world.disc, "Texto", "leeme.sh")])

    select(main, "Roto")
    key("alt+i")
    alert = program.alert()
    expect("error box title", alert.name, os.path.join(world.disc, "Roto", "setup.sh"))
    wait_for("the system's reason",
             lambda: any("No such file or directory" in t for t in texts_of(alert)))
    click(find(alert, lambda a: role(a) == "push button"))
    program.gone("the error box to close", lambda w: role(w) == "alert")
    key("Escape")
    expect("exit status", program.exited(), 0)


# How Information is asked for.
INFORMATION_TRIGGERS = {
    "button": lambda program, main: click(by_id(main, "Button3")),
    "alt+n": lambda program, main: key("alt+n"),
    "popup menu": lambda program, main: popup(program, main, "Información"),
}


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
    wait_for("the clipboard to hold the driver's text", lambda: clipboard_text() == nothing)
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


def case_information(world):
    """The information window: header, description, modality, Esc only once the memo is left."""
    world.write_catalogue()
    program = Program(world.start())
    main = program.main()
    wait_for("the list", lambda: list_state(main)[1])
    for how, trigger in INFORMATION_TRIGGERS.items():
        select(main, "VISOR")
        trigger(program, main)
        info = program.information()
        wait_for("the header", lambda: "CD: Software 2004 -> Programa: Visor" in texts_of(info))
        expect(f"description by {how}", memo_text(info), RECORDS[1][2])
        expect("description background", colour_inside(by_id(info, "LTexto")), "#000000")
        wait_for("the memo focused", lambda: has_state(by_id(info, "LTexto"), pyatspi.STATE_FOCUSED))
        if how == "button":
            check_copy(by_id(info, "LTexto"), RECORDS[1][2], "shift+ctrl+End")
            check_copy(by_id(info, "LTexto"), RECORDS[1][2], "shift+Down", "shift+End")
        # The main window takes no input meanwhile: its Install button does nothing.
        before = len(world.launches())
        click(by_id(main, "Button2"))
        # Esc stays in the memo, which then takes typing.
        key("Escape", "x")
        wait_for("typing in the memo", lambda: "x" in memo_text(info))
        key("Tab", "Escape")
        program.gone("the information window to close",
                     lambda w: w.name == "Información...")
        # The main window responds again, and the click made while it did not was dropped.
        select(main, "Zeta")
        key("alt+i")
        expect("launches after the information window",
               wait_for("a launch", lambda: world.launches()[before:]),
               [os.path.join(world.disc, "Zeta", "instalar.sh")])
    # A fresh window each time: what was typed is gone.
    select(main, "Visor")
    key("alt+n")
    info = program.information()
    expect("description again", memo_text(info), RECORDS[1][2])
    click(by_id(info, "Button1"))
    program.gone("the information window to close",
                 lambda w: w.name == "Información...")
    program.process.terminate()


def visible_windows(title_pattern):
    """X windows of the display whose title matches the pattern: faster to poll than AT-SPI."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern],
                          capture_output=True, text=True).stdout.split()


def resident_kib(process):
    with open(f"/proc/{process.pid}/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))


SOAK_OPENINGS = 300
SOAK_GROWTH_KIB = 8 * 1024  # far above the noise, far below what a leak of each window adds


def case_information_soak(world):
    """Opening and closing the Information window hundreds of times leaves memory as it was."""
    world.write_catalogue()
    program = Program(world.start())
    main = program.main()
    select(main, "Visor")
    info_title = r"^Información\.\.\.$"
    resident = {}
    for n in range(1, SOAK_OPENINGS + 1):
        key("alt+n")
        wait_for(f"the information window, opening {n}", lambda: visible_windows(info_title))
        key("alt+c")
        wait_for(f"the information window to close, opening {n}",
                 lambda: not visible_windows(info_title))
        if n in (100, SOAK_OPENINGS):
            resident[n] = resident_kib(program.process)
    print(f"resident after 100 openings: {resident[100]} KiB, after {SOAK_OPENINGS}: "
          f"{resident[SOAK_OPENINGS]} KiB", flush=True)
    if resident[SOAK_OPENINGS] - resident[100] > SOAK_GROWTH_KIB:
        raise Failure(f"resident memory grew from {resident[100]} KiB to "
                      f"{resident[SOAK_OPENINGS]} KiB")
    key("Escape")
    expect("exit status", program.exited(), 0)


LONG_DESCRIPTION = 5 * 1024 * 1024
# Well above what the window shows of the text; bench/gtk/description.sh prints the resident
# memory.
LONG_DESCRIPTION_KIB = 250 * 1024
# Bytes of UTF-8: the longest text the menu hands a window (ui/Text.h); a longer description is
# shown cut there, at a character, with "…".
LONGEST_SHOWN = 64 * 1024


def shown(text):
    """A description as the window shows it."""
    data = text.encode()
    if len(data) <= LONGEST_SHOWN:
        return text
    cut = LONGEST_SHOWN
    while data[cut] & 0xC0 == 0x80:
        cut -= 1
    return data[:cut].decode() + "\u2026"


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


def case_long_description(world):
    """Descriptions on one line: up to the longest text a window is given, with and without
    spaces, their text read whole and a copy of a part are exactly the catalogue's; longer ones,
    one just over it by a letter of two bytes and ones of 5 MB, are shown cut at a character with
    "…", and memory stays well below their size."""
    descriptions = {"Exacta": prose(LONGEST_SHOWN),
                    "Exacta sin espacios": "añadido" * (LONGEST_SHOWN // 8),
                    "Cortada": "a" * (LONGEST_SHOWN - 1) + "ñ",
                    "Visor": ("palabra " * (LONG_DESCRIPTION // 8))[:-1],
                    "Sin espacios": "añadido" * (LONG_DESCRIPTION // 50)}
    world.write_catalogue(records=[(name, "v.sh", text) for name, text in descriptions.items()])
    program = Program(world.start())
    main = program.main()
    for name, description in descriptions.items():
        print(f"-- {name}", flush=True)
        expected = shown(description)
        select(main, name)
        key("alt+n")
        info = wait_for("the information window",
                        lambda: next((w for w in program.windows() if w.name == "Información..."),
                                     None), deadline=120)
        memo = by_id(info, "LTexto").queryText()
        text = wait_for("the description",
                        lambda: memo.characterCount >= len(expected) and memo, deadline=120)
        expect("the character count", text.characterCount, len(expected))
        expect("the text, exactly", text.getText(0, -1) == expected, True)
        if expected == description:
            check_copy(by_id(info, "LTexto"), description, "shift+Down", "shift+End")
        if name == "Visor":
            resident = resident_kib(program.process)
            print(f"resident with the window open: {resident} KiB", flush=True)
            if resident > LONG_DESCRIPTION_KIB:
                raise Failure(f"resident memory {resident} KiB")
        key("alt+c")
        program.gone("the information window to close", lambda w: w.name == "Información...")
    key("Escape")
    expect("exit status", program.exited(), 0)


def remove_catalogue(world):
    os.remove(os.path.join(world.disc, "info.txt"))


def drop_selected(world):
    world.write_catalogue(records=[r for r in RECORDS if r[0] != "Zeta"])


# (start-up catalogue, change while running, key, title, text, sign, program ends)
MESSAGES = {
    "missing catalogue": (None, None, None, "Fichero no encontrado...",
                          "No existe el fichero de información: \n\n{disc}/info.txt", "red", True),
    "empty catalogue": ("", None, None, "Fichero vacío...",
                        "El fichero de información está vacío: \n\n{disc}/info.txt", "red", True),
    "install not found": (TITLE, drop_selected, "alt+i", "No se puede instalar...",
                          "No se ha encontrado en el fichero de instalación de la aplicación "
                          "seleccionada.", "yellow", False),
    "information not found": (TITLE, drop_selected, "alt+n", "No se puede informar...",
                              "No se ha encontrado en el fichero de información de la aplicación "
                              "seleccionada.", "yellow", False),
    "catalogue gone": (TITLE, remove_catalogue, "alt+i", "Mirvane AutoRun",
                       "Archivo no encontrado.", "red", False),
}


def case_messages(world):
    """Each message box: its title, its text, its sign, and what the program does after it."""
    for name, (title, change, keys, caption, text, sign, ends) in MESSAGES.items():
        print(f"-- {name}", flush=True)
        if title is None:
            if os.path.exists(os.path.join(world.disc, "info.txt")):
                remove_catalogue(world)
        else:
            world.write_catalogue(title=title)
        program = Program(world.start())
        if keys:
            main = program.main()
            select(main, "Zeta")
            change(world)
            key(keys)
        answer_alert(program, caption, text.format(disc=world.disc), sign)
        if ends:
            expect("exit status", program.exited(), 0)
        else:
            # The program goes on: its main window still answers.
            main = program.main()
            select(main, "alfa")
            program.process.terminate()
            program.process.wait()


# Folders the disc's autorun.sh may lie in, how it is started, and the menu's mode there: (folder,
# argument vector, working folder, mode). A name ending in a newline or starting with "-" must not
# lead it to another program; a menu without leave to run (every file on a FAT stick) starts
# through the system's loader.
AUTORUN_SH_STARTS = [
    ("disc", lambda folder: [os.path.join(folder, "autorun.sh")], "/", 0o755),
    ("nl\n", lambda folder: [os.path.join(folder, "autorun.sh")], "/", 0o755),
    ("-dash", lambda folder: ["sh", "--", "-dash/autorun.sh"], None, 0o755),
    ("-dash", lambda folder: ["sh", "autorun.sh"], "-dash", 0o755),
    ("fat nl\n", lambda folder: ["sh", os.path.join(folder, "autorun.sh")], "/", 0o644),
    ("-fat", lambda folder: ["sh", "autorun.sh"], "-fat", 0o644),
]


def case_autorun_sh(world):
    """The disc's autorun.sh, run from another folder, starts the menu on the disc's catalogue."""
    world.write_catalogue()
    script = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "linux", "autorun.sh")
    for name, argv, cwd, mode in AUTORUN_SH_STARTS:
        print(f"-- {name!r}", flush=True)
        folder = os.path.join(world.tmp, name)
        if not os.path.exists(folder):
            shutil.copytree(world.disc, folder)
        shutil.copy(script, folder)
        os.chmod(os.path.join(folder, "autorun"), mode)
        # The wrong program, where a script that lost the folder's last character would look.
        decoy = folder.rstrip("\n")
        if decoy != folder:
            os.makedirs(decoy, exist_ok=True)
            with open(os.path.join(decoy, "autorun"), "w") as f:
                f.write("#!/bin/sh\nexit 3\n")
            os.chmod(os.path.join(decoy, "autorun"), 0o755)
        process = subprocess.Popen(argv(folder), env=world.env,
                                   cwd=os.path.join(world.tmp, cwd) if cwd else world.tmp)
        world.processes.append(process)
        program = Program(process)
        main = program.main()
        expect("caption", main.name, "CD/DVD: " + TITLE)
        key("alt+c")
        expect("exit status", program.exited(), 0)


def catalogue_fifo(path):
    os.mkfifo(path)


def catalogue_zero(path):
    os.symlink("/dev/zero", path)


SPECIAL_CATALOGUES = {"a FIFO": catalogue_fifo, "a link to /dev/zero": catalogue_zero}


def case_special_catalogue(world):
    """A catalogue that is no regular file cannot be opened: the program neither waits for a
    writer nor reads without end, at start-up or when the file is swapped in while it runs."""
    catalogue = os.path.join(world.disc, "info.txt")
    for what, make in SPECIAL_CATALOGUES.items():
        print(f"-- {what} at start-up", flush=True)
        if os.path.lexists(catalogue):
            os.remove(catalogue)
        make(catalogue)
        program = Program(world.start())
        answer_alert(program, "Fichero no encontrado...",
                     f"No existe el fichero de información: \n\n{catalogue}", "red")
        expect("exit status", program.exited(), 0)
        print(f"-- {what} swapped in while the program runs", flush=True)
        os.remove(catalogue)
        world.write_catalogue()
        program = Program(world.start())
        main = program.main()
        select(main, "Visor")
        os.remove(catalogue)
        make(catalogue)
        key("alt+n")
        answer_alert(program, "Mirvane AutoRun", "Acceso al archivo denegado.", "red")
        select(main, "alfa")  # it still answers
        program.process.terminate()
        program.process.wait()


HUGE_LINE = 17 * 1024 * 1024
# Well below what laying the whole line out takes; the test prints the peak it measured.
HUGE_LINE_PEAK_KIB = 700 * 1024


def case_huge_lines(world):
    """A title and a name of 17 MB each: the window opens with the title cut short, the name is
    listed and found, and memory stays a small multiple of the catalogue's size."""
    words = ("palabra " * (HUGE_LINE // 8 + 1))[:HUGE_LINE]
    world.write_catalogue(title=words, records=[(words, "x.sh", "d"), ("Otro", "o.sh", "e")])
    program = Program(world.start())
    main = wait_for("the main window",
                    lambda: next((w for w in program.windows() if role(w) == "frame"), None),
                    deadline=120)
    caption = main.name
    if not caption.startswith("CD/DVD: palabra palabra") or not caption.endswith("\u2026"):
        raise Failure(f"caption: {caption[:40]!r}...{caption[-10:]!r}")
    names = wait_for("the list", lambda: list_state(main)[0], deadline=120)
    expect("entries", [n[:15] for n in names], ["Otro", "palabra palabra"])
    select(main, names[1])
    key("alt+i")
    expect("launch of the long name's installer",
           wait_for("a launch", lambda: world.launches(), deadline=120),
           [os.path.join(world.disc, "x.sh")])
    with open(f"/proc/{program.process.pid}/status") as f:
        peak = next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
    print(f"peak resident memory: {peak} KiB", flush=True)
    if peak > HUGE_LINE_PEAK_KIB:
        raise Failure(f"peak resident memory {peak} KiB")
    program.process.terminate()


def case_close_box_only(world):
    """The Information window and the message boxes ask for a close box in their title bars, as
    their Windows counterparts do, and for no minimise or maximise box."""
    world.write_catalogue()
    program = Program(world.start())
    main = program.main()
    select(main, "Visor")
    key("alt+n")
    program.information()
    expect_close_box_only(program, "^Información...$")
    key("Tab", "Escape")
    program.gone("the information window", lambda w: w.name == "Información...")
    os.remove(os.path.join(world.disc, "info.txt"))
    key("alt+i")
    program.alert()
    expect_close_box_only(program, "^Mirvane AutoRun$")
    answer_alert(program, "Mirvane AutoRun", "Archivo no encontrado.", "red")
    key("Escape")
    expect("exit status", program.exited(), 0)


# Texts no catalogue should hold, each of which the window must show as it is.
HOSTILE = [
    ("<b>negrita</b> &amp; _subrayado_ &Alt %s %n", "<b>negrita</b> &amp; _subrayado_ &Alt %s %n"),
    ("", ""),
    ("L" * 5000, "L" * 5000),
    (b"bytes \x81\x8d \xff\xfe", None),  # not UTF-8, and holes in Windows-1252
    ("añadido €", "añadido €"),
]


def case_hostile_catalogue(world):
    """Markup, format strings, empty and very long names, stray bytes: shown as text, no crash."""
    controls = bytes(c for c in range(1, 32) if c not in (10, 13))
    records = [(name, b"x\\" + controls, name if isinstance(name, str) else "d")
               for name, _ in HOSTILE]
    world.write_catalogue(title="<i>%s%s%n</i>", records=records)
    program = Program(world.start())
    main = program.main()
    expect("caption", main.name, "CD/DVD: <i>%s%s%n</i>")
    names = wait_for("the list", lambda: list_state(main)[0])
    expect("number of entries", len(names), len(HOSTILE))
    for _, shown in HOSTILE:
        if shown is not None and shown not in names:
            raise Failure(f"{shown[:40]!r} is not listed as it is: {names!r}")
    select(main, HOSTILE[0][1])
    key("alt+n")
    info = program.information()
    wait_for("the header", lambda: "CD: <i>%s%s%n</i> -> Programa: " + HOSTILE[0][1] in texts_of(info))
    expect("description", memo_text(info), HOSTILE[0][1])
    key("Tab", "Escape")
    program.gone("the information window", lambda w: w.name == "Información...")
    # An installer line of control characters: the desktop cannot open it and says so.
    key("alt+i")
    alert = program.alert()
    click(find(alert, lambda a: role(a) == "push button"))
    program.gone("the error box", lambda w: role(w) == "alert")
    key("Escape")
    expect("exit status", program.exited(), 0)


def menu_item(program, name):
    return wait_for(f"the menu item {name}",
                    lambda: next((m for w in program.windows() for m in
                                  find_all(w, lambda a: role(a) == "menu item" and a.name == name)
                                  if has_state(m, pyatspi.STATE_SHOWING)), None))


def web_link(main):
    return wait_for("the web address",
                    lambda: find(main, lambda a: role(a) == "link" and a.name.startswith("https://")))


def case_accessible_actions(world):
    """A screen reader presses buttons, a menu item and the web address through AT-SPI's doAction:
    each call returns while the window it opens is up, which then answers the reader: a modal
    dialog whose description is named by its header."""
    world.write_catalogue()
    program = Program(world.start())
    main = program.main()
    select(main, "VISOR")
    header = "CD: Software 2004 -> Programa: Visor"

    def read_information(how):
        info = program.information()
        expect(f"{how}: a modal dialog", has_state(info, pyatspi.STATE_MODAL), True)
        memo = by_id(info, "LTexto")
        wait_for(f"{how}: the description named by its header ({memo.name!r})",
                 lambda: memo.name == header)
        expect(f"{how}: the description", memo.queryText().getText(0, -1), RECORDS[1][2])
        return info

    expect("doAction on Información", by_id(main, "Button3").queryAction().doAction(0), True)
    info = read_information("the button")
    expect("doAction on Cerrar", by_id(info, "Button1").queryAction().doAction(0), True)
    program.gone("the information window to close", lambda w: w.name == "Información...")
    key("Menu")
    expect("doAction on the menu item", menu_item(program, "Información").queryAction().doAction(0),
           True)
    read_information("the popup menu")
    key("Tab", "Escape")
    program.gone("the information window to close", lambda w: w.name == "Información...")
    # The address: a link outside the focus order, whose one action opens it.
    web = web_link(main)
    expect("the link focusable", has_state(web, pyatspi.STATE_FOCUSABLE), False)
    action = web.queryAction()
    expect("the link's actions", (action.nActions, action.getName(0)), (1, "jump"))
    before = len(world.launches())
    expect("doAction on the link", action.doAction(0), True)
    expect("web launch", wait_for("the browser", lambda: world.launches()[before:]), [web.name])
    key("Escape")
    expect("exit status", program.exited(), 0)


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


def check_legible(main, info, theme):
    """WCAG's contrasts for the texts whose colours the design fixes, and for the splitter."""
    entry = next(c for c in list_entries(main) if not has_state(c, pyatspi.STATE_SELECTED))
    for what, acc, inset in [("a list entry", entry, 0), ("the web address", web_link(main), 0),
                             ("the header", by_id(info, "LNombre"), 3)]:
        got = wait_for(f"{what} legible in {theme}",
                       lambda: (lambda c: c >= 4.5 and c)(text_contrast(acc, inset)))
        print(f"{theme}: {what} at {got:.1f}:1", flush=True)
    # The information window's, in front: the bar against the buttons' panel beside it.
    e = by_id(info, "Splitter1").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    y = e.y + e.height // 2

    def rgb(p):
        return tuple(int(p[1 + 2 * i:3 + 2 * i], 16) for i in range(3))

    def seen():
        bar, beside = pixel(e.x + e.width // 2, y), pixel(e.x + e.width + 3, y)
        return contrast(rgb(bar), rgb(beside)) >= 3 and (bar, beside)

    bar, beside = wait_for(f"the splitter seen in {theme}", seen)
    print(f"{theme}: the splitter {bar} beside {beside}", flush=True)


def case_dark_theme(world):
    """In a dark theme, at start-up or chosen while the windows are open, the list's names, the
    address, the Information header and the splitter take the theme's colours, legible on its
    backgrounds; in a light one they keep the design's."""
    world.write_catalogue()
    program = Program(world.start(GTK_THEME="Adwaita:dark"))
    main = program.main()
    select(main, "Visor")
    key("alt+n")
    check_legible(main, program.information(), "Adwaita:dark")
    program.process.terminate()
    program.process.wait()
    # The desktop's settings name the theme, and change it while the windows are open.
    settings = os.path.join(world.tmp, "xsettingsd.conf")
    with open(settings, "w") as f:
        f.write('Net/ThemeName "Adwaita"\n')
    xsettings = subprocess.Popen(["xsettingsd", "-c", settings], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
    world.processes.append(xsettings)
    program = Program(world.start())
    main = program.main()
    select(main, "Visor")
    key("alt+n")
    info = program.information()
    splitter = by_id(main, "Splitter1")
    wait_for("the design's splitter", lambda: colour_inside(splitter, -2) == "#800000")
    with open(settings, "w") as f:
        f.write('Net/ThemeName "HighContrastInverse"\n')
    xsettings.send_signal(signal.SIGHUP)
    check_legible(main, info, "HighContrastInverse")
    with open(settings, "w") as f:
        f.write('Net/ThemeName "Adwaita"\n')
    xsettings.send_signal(signal.SIGHUP)
    wait_for("the design's splitter again", lambda: colour_inside(splitter, -2) == "#800000")
    key("Tab", "Escape")
    program.gone("the information window", lambda w: w.name == "Información...")
    expect("the list's background again", colour_inside(by_id(main, "Lista")), "#FFFFE1")
    key("Escape")
    expect("exit status", program.exited(), 0)


def case_text_scaling(world):
    """With the desktop's text scaled by 1.5, by GDK_DPI_SCALE (as "Large Text" sets it) or by the
    Xft DPI of the desktop's settings, the design's layout and fonts in both windows are half as
    large again as without."""
    world.write_catalogue()
    settings = os.path.join(world.tmp, "xsettingsd.conf")
    with open(settings, "w") as f:
        f.write("Xft/DPI 147456\n")  # 144 dpi, in 1024ths
    sizes = {}
    for how in ("plain", "GDK_DPI_SCALE", "Xft/DPI"):
        xsettings = None
        if how == "Xft/DPI":
            xsettings = subprocess.Popen(["xsettingsd", "-c", settings],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            world.processes.append(xsettings)
            wait_for("the desktop's settings", lambda: subprocess.run(
                ["/usr/bin/python3", "-c", "import gi; gi.require_version('Gtk', '3.0'); "
                 "from gi.repository import Gtk; print(Gtk.Settings.get_default().props.gtk_xft_dpi)"],
                env=world.env, capture_output=True, text=True).stdout.strip() == "147456")
        program = Program(world.start(**({"GDK_DPI_SCALE": "1.5"} if how == "GDK_DPI_SCALE"
                                         else {})))
        main = program.main()

        def size(acc):
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return e.width, e.height

        select(main, "Visor")
        key("alt+n")
        info = program.information()
        memo = by_id(info, "LTexto").queryText()
        sizes[how] = {"Instalar": size(by_id(main, "Button2")),
                      "a list entry": size(list_entries(main)[0])[1],
                      "the web address": size(web_link(main))[1],
                      "Cerrar": size(by_id(info, "Button1")),
                      "a line of the description":
                          memo.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)[3]}
        program.process.terminate()
        program.process.wait()
        if xsettings:
            xsettings.terminate()
            xsettings.wait()
    print(sizes, flush=True)
    for how in ("GDK_DPI_SCALE", "Xft/DPI"):
        expect(f"Instalar by {how}", sizes[how]["Instalar"], (119, 39))
        expect(f"Cerrar by {how}", sizes[how]["Cerrar"], (81, 38))
        for what in ("a list entry", "the web address", "a line of the description"):
            ratio = sizes[how][what] / sizes["plain"][what]
            if not 1.3 <= ratio <= 1.7:
                raise Failure(f"{what}: {sizes['plain'][what]} pixels high, "
                              f"{sizes[how][what]} by {how}")

CASES = {
    "hostile_catalogue": case_hostile_catalogue,
    "autorun_sh": case_autorun_sh,
    "main_window": case_main_window,
    "install": case_install,
    "install_program": case_install_program,
    "information": case_information,
    "messages": case_messages,
    "information_soak": case_information_soak,
    "special_catalogue": case_special_catalogue,
    "huge_lines": case_huge_lines,
    "close_box_only": case_close_box_only,
    "long_description": case_long_description,
    "accessible_actions": case_accessible_actions,
    "dark_theme": case_dark_theme,
    "text_scaling": case_text_scaling,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--autorun", required=True)
    parser.add_argument("--cursor-name", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    global CURSOR_NAME
    CURSOR_NAME = os.path.abspath(args.cursor_name)
    world = World(os.path.abspath(args.autorun))
    try:
        CASES[args.case](world)
    except Exception:
        traceback.print_exc()
        for p in world.processes:
            print(p.args[0], "ended with", p.poll())
        subprocess.run(["import", "-window", "root", f"/tmp/autorun-e2e-{args.case}.png"])
        print(f"screen at the failure: /tmp/autorun-e2e-{args.case}.png")
        return 1
    finally:
        world.close()
    print(f"{args.case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
