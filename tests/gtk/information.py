"""The Linux program's Information window end to end (harness.py): every way of opening it, what it
shows and copies, a long description, many openings, and what a screen reader does with it.
"""

import os

import pyatspi

import harness
from harness import (Failure, Program, RECORDS, by_id, check_copy, click, colour_inside, expect,
                     find_all, has_state, key, list_state, memo_text, menu_item, popup, prose,
                     resident_kib, role, select, texts_of, visible_windows, wait_for, web_link)


# How Information is asked for.
INFORMATION_TRIGGERS = {
    "button": lambda program, main: click(by_id(main, "Button3")),
    "alt+n": lambda program, main: key("alt+n"),
    "popup menu": lambda program, main: popup(program, main, "Información"),
}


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
            # The memo keeps its own context menu: a right click opens the text's, not the
            # program's.
            click(by_id(info, "LTexto"), button=3)
            shown = wait_for("the memo's own menu", lambda: [
                m.name for w in program.windows() for m in
                find_all(w, lambda a: role(a) == "menu item")
                if has_state(m, pyatspi.STATE_SHOWING)])
            expect("the program's menu under the memo",
                   [n for n in shown if n in ("Instalar", "Información")], [])
            key("Escape")
            wait_for("the memo's menu to close", lambda: not any(
                has_state(m, pyatspi.STATE_SHOWING) for w in program.windows() for m in
                find_all(w, lambda a: role(a) == "menu item")))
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


def case_accessibility(world):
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


class Information(harness.Case):
    def test_information(self):
        self.play(case_information)

    def test_information_soak(self):
        self.play(case_information_soak)

    def test_long_description(self):
        self.play(case_long_description)

    def test_accessibility(self):
        self.play(case_accessibility)
