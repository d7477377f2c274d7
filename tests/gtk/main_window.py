"""The main window of the Linux program end to end (harness.py): what it shows, how it is sized and
closed, and how it looks in a dark theme and with larger text.
"""

import os
import signal
import subprocess

import pyatspi

import harness
from harness import (Failure, LISTED, Program, TITLE, answer_alert, by_id, centre, colour_inside,
                     contrast, cursor_name, desktop_class, expect, expect_close_box_only, find,
                     find_all, has_state, key, list_entries, list_state, pixel, role, select,
                     text_contrast, texts_of, wait_for, web_link, x_properties, xdo)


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


class MainWindow(harness.Case):
    def test_main_window(self):
        self.play(case_main_window)

    def test_close_box_only(self):
        self.play(case_close_box_only)

    def test_dark_theme(self):
        self.play(case_dark_theme)

    def test_text_scaling(self):
        self.play(case_text_scaling)
