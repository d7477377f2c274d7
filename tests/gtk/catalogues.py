"""The Linux program on catalogues that are not as they should be, end to end (harness.py): message
boxes, catalogues that are no regular file, hostile and huge lines.
"""

import os

import harness
from harness import (Failure, Program, RECORDS, TITLE, answer_alert, click, expect, find, key,
                     list_state, memo_text, role, select, texts_of, wait_for)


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


class Catalogues(harness.Case):
    def test_messages(self):
        self.play(case_messages)

    def test_special_catalogue(self):
        self.play(case_special_catalogue)

    def test_hostile_catalogue(self):
        self.play(case_hostile_catalogue)

    def test_huge_lines(self):
        self.play(case_huge_lines)
