"""Installing from the Linux program end to end (harness.py): every way of asking for it, the
installer run as the disc gives it, and the disc's autorun.sh.
"""

import os
import shutil
import subprocess

import pyatspi

import harness
from harness import (Failure, Program, TITLE, by_id, click, expect, find, has_state, key,
                     list_entries, list_state, popup, process_state, role, select, texts_of,
                     wait_for)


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


class Install(harness.Case):
    def test_install(self):
        self.play(case_install)

    def test_install_program(self):
        self.play(case_install_program)

    def test_autorun_sh(self):
        self.play(case_autorun_sh)
