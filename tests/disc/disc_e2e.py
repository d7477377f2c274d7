#!/usr/bin/python3
"""End-to-end tests of autorun-disc build, iso and preview with the real menus.

    PYTHONPATH=tests/gtk tests/gtk/own_display.sh dbus-run-session -- /usr/bin/python3 disc_e2e.py \
        --tool build/linux/autorun-disc --autorun build/linux/autorun CASE

The Linux menu is read through AT-SPI with the helpers of tests/gtk/harness.py.
"""

import argparse
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import time
import tempfile
import traceback

import pyatspi

import harness
from check_cases import FINISHED, SIZE, windows_program

TITLE = "Catálogo de prueba 2004"
# The author's folder: a catalogue of two programs and the files they name.
FOLDER = {
    "info.txt": ("\r\n".join([TITLE, "Visor", "Visor\\setup.sh", "Muestra fotos.", "----------",
                              "Manual", "Docs\\Guia completa.html", "El manual.", "FIN"]) +
                 "\r\n").encode("cp1252"),
    "Visor/setup.sh": b"#!/bin/sh\necho instalando\n",
    "Docs/Guia completa.html": b"<p>Manual</p>\n",
}
OWN = {"autorun": 0o755, "autorun.sh": 0o755, "autorun.exe": 0o644, "autorun.inf": 0o644}


def run(command, env=None, check=False, cwd=None):
    p = subprocess.run(command, capture_output=True, env=env, timeout=300, cwd=cwd)
    if check and p.returncode != 0:
        raise harness.Failure(f"{command} ended with {p.returncode}: {p.stderr.decode()}")
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def make_folder(root):
    for path, data in FOLDER.items():
        full = os.path.join(root, *path.split("/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


def snapshot(root):
    """Every file under root with its bytes and mode, to see that nothing was written there."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            full = os.path.join(folder, name)
            st = os.lstat(full)
            data = open(full, "rb").read() if os.path.isfile(full) else None
            found[os.path.relpath(full, root)] = (st.st_mode, data)
    return found


class Setup:
    def __init__(self, tool, autorun, wine=None):
        self.tool = tool
        self.wine = wine
        self.mounts = []
        self.autorun = autorun
        self.tmp = tempfile.mkdtemp(prefix="autorun-disc-e2e-")
        self.folder = os.path.join(self.tmp, "autor")
        make_folder(self.folder)
        # A stand-in for the Windows menu (a program's headers): these tests look at the disc,
        # not at that program.
        self.win32 = os.path.join(self.tmp, "autorun.exe")
        with open(self.win32, "wb") as f:
            f.write(windows_program())
        self.programs = ["--win32-program", self.win32, "--linux-program", autorun]

    def command(self, *args):
        """The tool's argument vector; under Wine, paths as Windows programs name them (Z: is the
        root of the Linux file system)."""
        if not self.wine:
            return [self.tool, *args]
        return [self.wine, self.tool] + ["Z:" + a.replace("/", "\\") if a.startswith("/") else a
                                         for a in args]

    def close(self):
        for mount in self.mounts:
            subprocess.run(["umount", mount])
        for folder, dirs, _ in os.walk(self.tmp):
            for d in dirs:
                os.chmod(os.path.join(folder, d), 0o755)
        shutil.rmtree(self.tmp, ignore_errors=True)


def open_menu(world, process, pid=None):
    """The main window of the menu started by `process` (or its child `pid`): its caption."""
    class Menu(harness.Program):
        def app(self):
            want = pid() if pid else self.process.pid
            for a in pyatspi.Registry.getDesktop(0):
                if a is not None and a.get_process_id() == want:
                    return a
            return None

    program = Menu(process)
    main = program.main()
    return program, main.name


def case_iso(world, s):
    """The image: Joliet names, Rock Ridge modes, volume id; extracted, it checks as the folder
    does, and its menu opens with the disc's title."""
    # Links that stay inside the folder are followed: both trees hold plain files there.
    os.symlink("Docs", os.path.join(s.folder, "Manual"))
    os.symlink("../Docs/Guia completa.html", os.path.join(s.folder, "Visor", "leeme.html"))
    os.utime(os.path.join(s.folder, "Docs", "Guia completa.html"), (978350400, 978350400))
    os.chmod(os.path.join(s.folder, "Visor", "setup.sh"), 0o755)
    os.chmod(os.path.join(s.folder, "Docs", "Guia completa.html"), 0o600)  # made readable by all
    before = snapshot(s.folder)
    image = os.path.join(s.tmp, "disc.iso")
    status, _, err = run([s.tool, "iso", s.folder, "-o", image] + s.programs)
    harness.expect(f"iso status ({err})", status, 0)
    # Off a terminal nothing of xorriso's is shown but its errors; the last line says the size.
    harness.expect("iso's own lines only", [line for line in err.splitlines()
                                        if not line.startswith("autorun-disc: ")], [])
    if "MiB: a CD (700 MiB) holds it" not in err.splitlines()[-1]:
        raise harness.Failure(f"no size said: {err!r}")
    harness.expect("the author's folder after iso", snapshot(s.folder), before)
    harness.expect("files left beside the image", sorted(os.listdir(s.tmp)),
               sorted(["autor", "autorun.exe", "disc.iso"]))
    # Rock Ridge: every file with its mode, the menu and its script executable.
    _, out, _ = run(["xorriso", "-indev", image, "-find", "/", "-type", "f", "-exec", "lsdl", "--"],
                    check=True)
    modes, years = {}, {}
    for line in out.splitlines():
        m = re.match(r"^(\S+)\s.*\s(\d{4}|\d\d:\d\d) '/(.*)'$", line)
        if m:
            modes[m.group(3)] = m.group(1)
            years[m.group(3)] = m.group(2)
    wanted = {p: "-rw-r--r--" for p in list(FOLDER) + ["Manual/Guia completa.html",
                                                     "Visor/leeme.html"]}
    wanted.update({p: "-rwxr-xr-x" if mode == 0o755 else "-rw-r--r--" for p, mode in OWN.items()})
    wanted["Visor/setup.sh"] = "-rwxr-xr-x"  # the author's own modes, made readable
    harness.expect("Rock Ridge files and modes", modes, wanted)
    harness.expect("dates kept", [years[p] for p in ("Docs/Guia completa.html",
                                                  "Manual/Guia completa.html",
                                                  "Visor/leeme.html")], ["2001"] * 3)
    # Joliet: the names as written, for Windows.
    _, out, _ = run(["xorriso", "-read_fs", "norock", "-indev", image, "-find", "/", "-type", "f",
                     "--"], check=True)
    joliet = sorted(line.strip("'")[1:] for line in out.splitlines() if line.startswith("'/"))
    harness.expect("Joliet names", joliet, sorted(wanted))
    # Linux desktops show blkid's label: Joliet's 16 characters, completed from the ISO 9660 id.
    with open(image, "rb") as f:
        f.seek(16 * 2048)
        primary = f.read(2048)
        joliet = f.read(2048)
    harness.expect("volume ids", (primary[40:72].decode("latin-1").rstrip(), joliet[:6],
                              joliet[40:72].decode("utf-16-be").rstrip()),
               (TITLE, b"\x02CD001", TITLE[:16]))
    if shutil.which("blkid"):
        _, out, _ = run(["blkid", "-p", "-s", "LABEL", "-o", "value", image], check=True)
        harness.expect("the label Linux shows", out.strip(), TITLE)
    # Extracted, the disc checks as its folder did.
    extracted = os.path.join(s.tmp, "extracted")
    run(["xorriso", "-osirrox", "on", "-indev", image, "-extract", "/", extracted], check=True)
    with open(os.path.join(extracted, "autorun.inf"), "rb") as f:
        harness.expect("autorun.inf", f.read(),
                   ("\ufeff[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe,0\r\nlabel=" + TITLE +
                    "\r\naction=Ver el contenido del CD/DVD\r\n").encode("utf-16-le"))
    # A finished disc: the check recognises the tool's files and finds them whole.
    checks = [run([s.tool, "check", folder]) for folder in (s.folder, extracted)]
    findings = [[line for line in out.replace(folder + "/", "").splitlines() if SIZE not in line]
                for (_, out, _), folder in zip(checks, (s.folder, extracted))]
    harness.expect("check of the extracted disc", findings[1],
               findings[0][:-1] + [FINISHED] + findings[0][-1:])
    harness.expect("check status", (checks[0][0], checks[1][0]), (0, 0))
    # Its menu opens with the disc's title, from the script the desktop would run.
    process = subprocess.Popen([os.path.join(extracted, "autorun.sh")], env=world.env, cwd=extracted)
    world.processes.append(process)
    program, caption = open_menu(world, process)
    harness.expect("caption", caption, "CD/DVD: " + TITLE)
    harness.key("Escape")
    harness.expect("exit status", program.exited(), 0)


def case_refusals(world, s):
    """build and iso refuse what they must, say why, and leave nothing behind."""
    before = snapshot(s.folder)
    out_dir = os.path.join(s.tmp, "out")
    # A catalogue with errors: refused unless --despite-errors, which does not replace an OUT.
    broken = os.path.join(s.tmp, "broken")
    shutil.copytree(s.folder, broken)
    os.remove(os.path.join(broken, "Visor", "setup.sh"))
    status, out, err = run([s.tool, "build", broken, "-o", out_dir] + s.programs)
    harness.expect("status with errors", status, 2)
    if "installer-missing" not in out or "--despite-errors" not in err:
        raise harness.Failure(f"no findings or no way out: {out!r} {err!r}")
    harness.expect("nothing made", os.path.exists(out_dir), False)
    status, _, err = run([s.tool, "build", broken, "-o", out_dir, "--replace"] + s.programs)
    harness.expect("--replace does not pass errors", status, 2)
    status, _, err = run([s.tool, "build", broken, "-o", out_dir, "--despite-errors"] + s.programs)
    harness.expect(f"build despite errors ({err})", status, 0)
    # A non-empty OUT: refused unless --replace, which replaces what it holds.
    status, _, err = run([s.tool, "build", s.folder, "-o", out_dir, "--despite-errors"] +
                         s.programs)
    harness.expect("status on a non-empty OUT", status, 3)
    if "--replace" not in err:
        raise harness.Failure(f"no way out: {err!r}")
    status, _, _ = run([s.tool, "build", s.folder, "-o", out_dir, "--replace"] + s.programs)
    harness.expect("build replacing OUT", status, 0)
    harness.expect("the new OUT", os.path.exists(os.path.join(out_dir, "Visor", "setup.sh")), True)
    # What build wrote checks as its folder does, as a finished disc.
    status, out, _ = run([s.tool, "check", out_dir])
    harness.expect(f"check of the built disc ({out})",
               (status, FINISHED in out.replace(out_dir + "/", "")),
               (run([s.tool, "check", s.folder])[0], True))
    # Links that leave the folder or loop: refused by build and iso whatever the options, and
    # nothing made.
    for what, link, target in [("out of the folder", "etc", "/etc"),
                               ("up out of it", "Docs/arriba", "../.."),
                               ("a loop", "Docs/bucle", "..")]:
        linked = os.path.join(s.tmp, "linked")
        shutil.copytree(s.folder, linked)
        os.symlink(target, os.path.join(linked, link))
        for command, out in [("build", os.path.join(s.tmp, "l-out")),
                             ("iso", os.path.join(s.tmp, "l.iso"))]:
            status, _, err = run([s.tool, command, linked, "-o", out, "--despite-errors",
                                  "--replace"] + s.programs)
            harness.expect(f"{command} with a link {what} ({err})", status, 2)
            if f"{link} -> {target}" not in err:
                raise harness.Failure(f"{command}: the link is not named: {err!r}")
            harness.expect(f"{command} made nothing", os.path.exists(out), False)
        shutil.rmtree(linked)
    harness.expect("left beside the discs", sorted(os.listdir(s.tmp)),
               sorted(["autor", "autorun.exe", "broken", "out"]))
    # OUT inside FOLDER: refused, FOLDER untouched.
    status, _, err = run([s.tool, "build", s.folder, "-o", os.path.join(s.folder, "disc")] +
                         s.programs)
    harness.expect(f"status with OUT in FOLDER ({err})", status, 3)
    # OUT in a folder that does not exist: said so.
    for command in ["build", "iso"]:
        status, _, err = run([s.tool, command, s.folder, "-o",
                              os.path.join(s.tmp, "nothing", "disc.iso")] + s.programs)
        harness.expect(f"{command} into a missing folder ({err})", status, 3)
        if "there is no folder" not in err or "temporary" in err:
            raise harness.Failure(f"{command}: the missing folder is not said: {err!r}")
    # A missing menu program: said, with how to build it.
    status, _, err = run([s.tool, "build", s.folder, "-o", os.path.join(s.tmp, "o2"),
                          "--linux-program", os.path.join(s.tmp, "nothing")])
    harness.expect("status without the program", status, 3)
    if "nothing" not in err:
        raise harness.Failure(f"the missing program is not named: {err!r}")
    # The default programs are those beside the tool's own build folder.
    builds = os.path.join(s.tmp, "builds")
    os.makedirs(os.path.join(builds, "linux"))
    os.makedirs(os.path.join(builds, "win32"))
    shutil.copy(s.tool, os.path.join(builds, "linux", "autorun-disc"))
    tool = os.path.join(builds, "linux", "autorun-disc")
    status, _, err = run([tool, "build", s.folder, "-o", os.path.join(s.tmp, "o3")])
    harness.expect("status without a Windows build", status, 3)
    if "win32" not in err or "cmake --build --preset win32" not in err:
        raise harness.Failure(f"no way to build it said: {err!r}")
    shutil.copy(s.win32, os.path.join(builds, "win32", "autorun.exe"))
    shutil.copy(s.autorun, os.path.join(builds, "linux", "autorun"))
    status, _, err = run([tool, "build", s.folder, "-o", os.path.join(s.tmp, "o3")])
    harness.expect(f"status with both builds ({err})", status, 0)
    harness.expect("the Windows menu", open(os.path.join(s.tmp, "o3", "autorun.exe"), "rb").read(),
               open(s.win32, "rb").read())
    # No xorriso, or a failing one: a message and no image.
    image = os.path.join(s.tmp, "img", "disc.iso")
    os.makedirs(os.path.dirname(image))
    fake = os.path.join(s.tmp, "fakebin")
    os.makedirs(fake)
    with open(os.path.join(fake, "xorriso"), "w") as f:
        f.write("#!/bin/sh\necho half > \"$(echo \"$@\" | sed 's/.*stdio:\\([^ ]*\\).*/\\1/')\"\n"
                "exit 5\n")
    os.chmod(os.path.join(fake, "xorriso"), 0o755)
    for what, path, wanted in [("missing", os.path.join(s.tmp, "empty-path"), "cannot start xorriso"),
                               ("failing", fake, "xorriso failed")]:
        status, _, err = run([s.tool, "iso", s.folder, "-o", image] + s.programs,
                             env=dict(os.environ, PATH=path))
        harness.expect(f"status with xorriso {what}", status, 3)
        if wanted not in err:
            raise harness.Failure(f"xorriso {what}: {err!r}")
        harness.expect(f"left behind with xorriso {what}", os.listdir(os.path.dirname(image)), [])
    harness.expect("the author's folder", snapshot(s.folder), before)


def case_preview(world, s):
    """preview opens the Linux menu on the folder, writes nothing there and leaves nothing."""
    ran = os.path.join(s.tmp, "ran.log")
    with open(os.path.join(s.folder, "Visor", "setup.sh"), "w") as f:
        f.write(f"#!/bin/sh\npwd > '{ran}'\n")
    before = snapshot(s.folder)
    temp = os.path.join(s.tmp, "temp")
    os.makedirs(temp)
    env = dict(world.env, TMPDIR=temp)
    process = subprocess.Popen([s.tool, "preview", s.folder, "--linux-program", s.autorun],
                               env=env)
    world.processes.append(process)

    def child():
        with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
            pids = f.read().split()
        return int(pids[0]) if pids else -1

    program, caption = open_menu(world, process, child)
    harness.expect("caption", caption, "CD/DVD: " + TITLE)
    # Install runs the author's script, through the preview's link to it.
    main = program.main()
    harness.select(main, "Visor")
    harness.key("alt+i")
    harness.wait_for("the installer to run", lambda: os.path.exists(ran))
    harness.expect("the installer's folder", os.path.basename(open(ran).read().strip()), "Visor")
    harness.key("Escape")
    harness.wait_for("the tool to end", lambda: process.poll() is not None)
    harness.expect("preview status", process.returncode, 0)
    harness.expect("temporary folders left", os.listdir(temp), [])
    harness.expect("the author's folder", snapshot(s.folder), before)


# The place a menu program keeps for its web address (src/WebPlace.h): the marker, then the address
# padded with NULs.
WEB_MARKER = b"\x7f<AutoRun: the maker's web address follows>\x7f\0"
WEB_ROOM = 512
# An author's address, longer than the room the example's leaves beside the version.
WEB = "https://www.editorial-mirvane-del-norte.example/catalogo/2004/programas?origen=disco&idioma=es"


def shown_address(program):
    data = open(program, "rb").read()
    at = data.find(WEB_MARKER)
    if at < 0 or data.find(WEB_MARKER, at + 1) >= 0:
        raise harness.Failure(f"{program}: the place for the web address is not there once")
    return data[at + len(WEB_MARKER):at + len(WEB_MARKER) + WEB_ROOM].split(b"\0")[0].decode()


def extents(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def check_web_label(main, address, what):
    """LWEB shows the address, or its start cut with "…", clear of the version's label and
    inside its panel, and a screen reader hears it whole; returns the accessible."""
    web, version, panel = (harness.by_id(main, i) for i in ("LWEB", "Label1", "Panel1"))
    shown = web.queryText().getText(0, -1)
    if not (shown == address or (shown.endswith("…") and address.startswith(shown[:-1]))):
        raise harness.Failure(f"{what}: LWEB shows {shown!r} for {address!r}")
    harness.wait_for(f"{what}: LWEB named by the whole address ({web.name!r})",
                 lambda: web.name == address)
    w, v, p = extents(web), extents(version), extents(panel)
    if w.x < v.x + v.width or w.x + w.width > p.x + p.width:
        raise harness.Failure(f"{what}: LWEB at {w.x}..{w.x + w.width}, the version at "
                          f"{v.x}..{v.x + v.width}, the panel ends at {p.x + p.width}")
    return web


def case_web(world, s):
    """--web: both menus of the disc show and open the author's address, the Linux one clear of
    the version in any font; without it the disc keeps the menus' own, and says so."""
    # A stand-in for the Windows menu with the place the real one keeps.
    with open(s.win32, "wb") as f:
        f.write(b"MZ stand-in" + WEB_MARKER + b"https://www.mirvane.example/".ljust(WEB_ROOM, b"\0"))
    built_in = shown_address(s.autorun)
    out_dir = os.path.join(s.tmp, "out")
    status, _, err = run([s.tool, "build", s.folder, "-o", out_dir, "--web", WEB] + s.programs)
    harness.expect(f"build --web status ({err})", status, 0)
    if f"autorun-disc: the menus show and open the web address {WEB}\n" not in err:
        raise harness.Failure(f"build does not say the address: {err!r}")
    for menu in ("autorun", "autorun.exe"):
        harness.expect(f"the address in the disc's {menu}", shown_address(os.path.join(out_dir, menu)),
                   WEB)
    harness.expect("the menu given to build", shown_address(s.autorun), built_in)
    harness.expect("the disc's menu is executable", os.stat(os.path.join(out_dir, "autorun")).st_mode
               & 0o777, 0o755)
    # The disc's own menu, in the system's font and in a wide one that every font asked for
    # becomes (the version's text then reaches beyond its box): the address beside the version,
    # cut where the panel ends and opened whole; the window made wider shows it whole.
    wide = os.path.join(s.tmp, "fonts.conf")
    with open(wide, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n'
                '<match target="pattern"><edit name="family" mode="prepend" binding="strong">'
                '<string>DejaVu Sans Mono</string></edit></match>\n</fontconfig>\n')
    for font, fonts in (("the system's font", {}), ("a wide font", {"FONTCONFIG_FILE": wide})):
        process = subprocess.Popen([os.path.join(out_dir, "autorun")],
                                   env=dict(world.env, **fonts), cwd=s.tmp)
        world.processes.append(process)
        program = harness.Program(process)
        main = program.main()
        web = check_web_label(main, WEB, f"{font}")
        before = len(world.launches())
        harness.click(web)
        harness.expect(f"opened in {font}",
                   harness.wait_for("the address opened", lambda: world.launches()[before:]), [WEB])
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                 "--name", "^CD/DVD: "],
                                capture_output=True, text=True, check=True).stdout.split()[0]
        harness.xdo("windowsize", window, "1200", "450")
        harness.wait_for("the whole address in a wider window", lambda: harness.by_id(main, "LWEB").name == WEB)
        check_web_label(main, WEB, f"{font}, wider")
        harness.key("Escape")
        harness.expect("exit status", program.exited(), 0)
    # Without --web the disc keeps the menus' own, and a note says which.
    status, _, err = run([s.tool, "iso", s.folder, "-o", os.path.join(s.tmp, "d.iso")] + s.programs)
    harness.expect(f"iso status ({err})", status, 0)
    if f"note: the menus show the web address they were built with, {built_in}; give the disc " \
       "your own with --web URL" not in err:
        raise harness.Failure(f"iso does not say the address: {err!r}")
    # iso maps patched copies into the image; the menus it was given stay as they are.
    status, _, err = run([s.tool, "iso", s.folder, "-o", os.path.join(s.tmp, "w.iso"), "--web",
                          "mailto:info@mirvane.example"] + s.programs)
    harness.expect(f"iso --web status ({err})", status, 0)
    extracted = os.path.join(s.tmp, "extracted")
    run(["xorriso", "-osirrox", "on", "-indev", os.path.join(s.tmp, "w.iso"), "-extract", "/",
         extracted], check=True)
    for menu in ("autorun", "autorun.exe"):
        harness.expect(f"the address in the image's {menu}",
                   shown_address(os.path.join(extracted, menu)), "mailto:info@mirvane.example")
    harness.expect("the menu given to iso", shown_address(s.autorun), built_in)
    # preview opens a patched copy and removes it.
    temp = os.path.join(s.tmp, "temp")
    os.makedirs(temp)
    preview_web = "https://mirvane.example/vista"
    process = subprocess.Popen([s.tool, "preview", s.folder, "--linux-program", s.autorun,
                                "--web", preview_web], env=dict(world.env, TMPDIR=temp),
                               stderr=subprocess.PIPE)
    world.processes.append(process)

    def child():
        with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
            pids = f.read().split()
        return int(pids[0]) if pids else -1

    program, _ = open_menu(world, process, child)
    check_web_label(program.main(), preview_web, "preview")
    harness.key("Escape")
    harness.wait_for("the tool to end", lambda: process.poll() is not None)
    err = process.stderr.read().decode()
    harness.expect(f"preview status ({err})", process.returncode, 0)
    harness.expect("preview says the address", err,
               f"autorun-disc: the menu shows and opens the web address {preview_web}\n")
    harness.expect("temporary folders left", os.listdir(temp), [])
    # A menu without the place is refused with --web, before anything is made.
    with open(s.win32, "wb") as f:
        f.write(b"MZ stand-in")
    for command, out in [("build", os.path.join(s.tmp, "o2")), ("iso", os.path.join(s.tmp, "o2.iso"))]:
        status, _, err = run([s.tool, command, s.folder, "-o", out, "--web", WEB] + s.programs)
        harness.expect(f"{command} --web with an old menu", status, 3)
        if "the Windows menu" not in err or "no place for the web address" not in err:
            raise harness.Failure(f"{command}: {err!r}")
        harness.expect(f"{command} made nothing", os.path.exists(out), False)
    # Without --web such a menu goes on the disc as it is, and the note says what each shows.
    status, _, err = run([s.tool, "build", s.folder, "-o", os.path.join(s.tmp, "o3")] + s.programs)
    harness.expect(f"build with an old menu ({err})", status, 0)
    if ("note: the Windows menu shows the web address it was built with, and the Linux menu "
            f"shows {built_in}; give the disc your own with --web URL") not in err:
        raise harness.Failure(f"build with an old menu: {err!r}")


def case_stick(world, s):
    """An existing empty folder (a stick's root) is filled in place, autorun.inf last; a trailing
    slash names the folder itself; a folder that holds something is kept unless --replace."""
    stick = os.path.join(s.tmp, "stick")
    os.makedirs(os.path.join(stick, "lost+found"))
    inode = os.stat(stick).st_ino
    status, _, err = run([s.tool, "build", s.folder, "-o", stick + "/"] + s.programs)
    harness.expect(f"status onto the stick ({err})", status, 0)
    # The last line: where the disc is, and what starts it from a stick; off a terminal, no
    # progress.
    harness.expect("what build says last", err.splitlines()[-1],
               f"autorun-disc: disc written to {stick}. Windows 7 and later start no menu from a "
               "USB stick by themselves (they take only the label and icon from autorun.inf "
               "there): on a stick, the reader opens autorun.exe, or autorun.sh on Linux")
    harness.expect("progress off a terminal", "\r" in err or "writing the disc" in err, False)
    harness.expect("the same folder", os.stat(stick).st_ino, inode)
    harness.expect("the stick", sorted(os.listdir(stick)),
               sorted(["Docs", "Visor", "info.txt", "lost+found"] + list(OWN)))
    # autorun.inf is the newest file: a stick pulled out early has none.
    newest = max((os.stat(os.path.join(folder, f)).st_mtime_ns, f)
                 for folder, _, files in os.walk(stick) for f in files)
    harness.expect("written last", newest[1], "autorun.inf")
    for argv, wanted in [([], 3), (["--despite-errors"], 3), (["--replace"], 0)]:
        with open(os.path.join(stick, "mine.txt"), "w") as f:
            f.write("the author's")
        status, _, err = run([s.tool, "build", s.folder, "-o", stick] + argv + s.programs)
        harness.expect(f"status onto a stick in use with {argv} ({err})", status, wanted)
        harness.expect(f"the author's file with {argv}", os.path.exists(os.path.join(stick, "mine.txt")),
                   wanted != 0)
    harness.expect("the same folder at the end", os.stat(stick).st_ino, inode)
    harness.expect("lost+found kept", os.path.isdir(os.path.join(stick, "lost+found")), True)
    # A trailing slash on a new OUT, and on an image.
    status, _, err = run([s.tool, "build", s.folder, "-o", os.path.join(s.tmp, "new") + "/"] +
                         s.programs)
    harness.expect(f"status with a new OUT/ ({err})", status, 0)
    harness.expect("OUT/", os.path.isfile(os.path.join(s.tmp, "new", "autorun.inf")), True)
    # On a terminal, the share written and the time left, on a line that the last one replaces.
    main, child = pty.openpty()
    process = subprocess.Popen([s.tool, "build", s.folder, "-o", os.path.join(s.tmp, "tty")] +
                               s.programs, stdout=subprocess.DEVNULL, stderr=child)
    os.close(child)
    shown = b""
    while True:
        try:
            chunk = os.read(main, 4096)
        except OSError:  # the terminal's other end closed
            break
        if not chunk:
            break
        shown += chunk
    os.close(main)
    harness.expect("status on a terminal", process.wait(), 0)
    text = shown.decode()
    if "\rautorun-disc: writing the disc, 100%" not in text or "disc written to" not in text:
        raise harness.Failure(f"no progress on the terminal: {text!r}")


def menu_titled(title):
    """The process id of the menu whose main window has this caption, once it shows."""
    def probe():
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and any(harness.role(w) == "frame" and w.name == "CD/DVD: " + title
                                     for w in harness.children(a)):
                return a.get_process_id()
        return None
    return harness.wait_for(f"a menu titled {title!r}", probe)


def bindfs_works():
    return shutil.which("bindfs") and os.path.exists("/dev/fuse")


def case_noexec(world, s):
    """A stick whose file system keeps no execute bits (FAT as desktops mount it, with showexec:
    every file reads 0644) starts the menu as GNOME starts it there, `/bin/sh autorun.sh` in its
    root, and the menu finds its catalogue there; Install runs a "#!" script and an ELF program
    from it, through their interpreter and loader."""
    ran = os.path.join(s.tmp, "ran.log")
    with open(os.path.join(s.folder, "Visor", "setup.sh"), "w") as f:
        f.write(f"#!/bin/sh -e\n{{ printf 'argv:%s\\n' \"$0\" \"$@\"; echo \"cwd:$(pwd)\"; }}"
                f" > '{ran}.part'\nmv '{ran}.part' '{ran}'\n")
    # The ELF installer: a second menu, on a catalogue of its own beside it.
    os.makedirs(os.path.join(s.folder, "Segundo"))
    shutil.copy(s.autorun, os.path.join(s.folder, "Segundo", "instalar"))
    with open(os.path.join(s.folder, "Segundo", "info.txt"), "wb") as f:
        f.write(b"Segundo disco\r\nUno\r\nuno.txt\r\nd\r\nFIN\r\n")
    with open(os.path.join(s.folder, "Segundo", "uno.txt"), "wb") as f:
        f.write(b"uno\n")
    info = open(os.path.join(s.folder, "info.txt"), "rb").read().replace(
        b"FIN\r\n", b"----------\r\nSegundo\r\nSegundo\\instalar\r\nOtro men\xfa.\r\nFIN\r\n")
    with open(os.path.join(s.folder, "info.txt"), "wb") as f:
        f.write(info)
    stick = os.path.join(s.tmp, "stick")
    status, _, err = run(s.command("build", s.folder, "-o", stick, *s.programs))
    harness.expect(f"build status ({err})", status, 0)
    # What a showexec mount shows: files 0644, folders 0755. The files are given those modes, and
    # where FUSE works they are read through a read-only mount that shows no execute bits either.
    for folder, dirs, files in os.walk(stick):
        for d in dirs:
            os.chmod(os.path.join(folder, d), 0o755)
        for f in files:
            os.chmod(os.path.join(folder, f), 0o644)
    root = stick
    if bindfs_works():
        mounted = os.path.join(s.tmp, "mounted")
        os.makedirs(mounted)
        if run(["bindfs", "-r", "--perms=0644,a+D", stick, mounted])[0] == 0:
            root = mounted
            s.mounts.append(root)
    if root == stick:
        print("no FUSE here: the stick's files are given its modes instead of a mount", flush=True)
    harness.expect("the menu's mode", os.stat(os.path.join(root, "autorun")).st_mode & 0o777, 0o644)
    process = subprocess.Popen(["/bin/sh", "autorun.sh"], env=world.env, cwd=root)
    world.processes.append(process)
    program, caption = open_menu(world, process)
    harness.expect("caption", caption, "CD/DVD: " + TITLE)
    if "ld-linux" not in os.path.realpath(f"/proc/{process.pid}/exe"):
        raise harness.Failure("the menu did not start through the loader: the test shows nothing")
    main = program.main()
    harness.select(main, "Visor")
    harness.key("alt+i")
    harness.wait_for("the script installer to run", lambda: os.path.exists(ran))
    setup = os.path.join(root, "Visor", "setup.sh")
    harness.expect("how the script was started", open(ran).read().splitlines(),
               [f"argv:{setup}", f"cwd:{os.path.dirname(setup)}"])
    harness.select(main, "Segundo")
    harness.key("alt+i")
    pid = menu_titled("Segundo disco")
    try:
        loader = os.path.realpath(f"/proc/{pid}/exe")
        if "ld-linux" not in loader:
            raise harness.Failure(f"the ELF installer runs as {loader}, not through the loader")
    finally:
        os.kill(pid, signal.SIGTERM)
    harness.expect("launches by the default application", world.launches(), [])
    program.process.terminate()


def fat_image(tmp):
    """A FAT32 file system mounted through FUSE, or None where that cannot be had here."""
    if not (shutil.which("fusefat") and shutil.which("mkfs.vfat") and os.path.exists("/dev/fuse")):
        return None
    image, mount = os.path.join(tmp, "fat.img"), os.path.join(tmp, "fat")
    with open(image, "wb") as f:
        f.truncate(64 << 20)
    os.makedirs(mount)
    run(["mkfs.vfat", "-F", "32", image], check=True)
    status, _, _ = run(["fusefat", "-o", "rw+", image, mount])
    return mount if status == 0 else None


def case_fat(world, s):
    """A stick's file system is known before anything is written: on FAT32 every name it cannot
    hold, every pair of names that differ only in letter case and every file of 4 GiB or more is
    refused at once, each with why, and the stick is left as it was."""
    shutil.copytree(s.folder, os.path.join(s.tmp, "bad"))
    bad = os.path.join(s.tmp, "bad")
    for name in ["Docs/a?b.html", "Docs/LEEME.txt", "Docs/Leeme.txt", "Docs/fin."]:
        open(os.path.join(bad, name), "w").close()
    with open(os.path.join(bad, "grande.iso"), "wb") as f:
        f.truncate(4 << 30)  # sparse: nothing of it is read before the refusal
    reasons = [r'Docs/a\?b\.html: FAT32 cannot hold a name with "\?"',
               r"Docs/(LEEME|Leeme)\.txt: its name differs from that of Docs/(Leeme|LEEME)\.txt "
               r"only in letter case",
               r'Docs/fin\.: FAT32 cannot hold a name ending in "\." or a space',
               r"grande\.iso: 4\.3 GB, and FAT32 holds no file of 4 GiB or more"]
    # The file system as the tests name it, onto a stick in use with --replace, and onto a new OUT.
    stick = os.path.join(s.tmp, "stick")
    os.makedirs(stick)
    with open(os.path.join(stick, "mine.txt"), "w") as f:
        f.write("the author's")
    for out, argv in [(stick, ["--replace"]), (os.path.join(s.tmp, "new"), [])]:
        status, _, err = run([s.tool, "build", bad, "-o", out, "--file-system", "vfat"] + argv +
                             s.programs)
        harness.expect(f"status onto FAT32 ({err})", status, 2)
        lines = err.splitlines()
        lines = lines[next((i for i, l in enumerate(lines) if "not writing" in l), 0):]
        if "(FAT32) cannot hold 4 of the folder's files and folders" not in lines[0] or not all(
                any(re.match(r, line.strip()) for line in lines[1:]) for r in reasons):
            raise harness.Failure(f"not every misfit said: {err!r}")
    harness.expect("the stick after the refusals", os.listdir(stick), ["mine.txt"])
    harness.expect("no new OUT", os.path.exists(os.path.join(s.tmp, "new")), False)
    # The same from the mount's own type, on a real FAT32 file system where FUSE gives one.
    mount = fat_image(s.tmp)
    if mount is None:
        print("no FUSE FAT32 here: the detection from the mount is not tried", flush=True)
        return
    s.mounts.append(mount)
    status, _, err = run([s.tool, "build", bad, "-o", mount] + s.programs)
    harness.expect(f"status onto the FAT32 mount ({err})", status, 2)
    if "(FAT32) cannot hold 4" not in err:
        raise harness.Failure(f"the mount's file system not known: {err!r}")
    harness.expect("the FAT32 mount after the refusal", os.listdir(mount), [])


def wait_exit(process):
    return harness.wait_for("the tool to end", lambda: process.poll() is not None and [process.poll()])[0]


def case_interrupt(world, s):
    """SIGINT, SIGTERM and SIGHUP during build and iso stop xorriso and leave nothing; after
    SIGKILL the next run clears what the killed one left."""
    # Enough files that a build is still copying when the signal comes.
    for i in range(3000):
        with open(os.path.join(s.folder, "Docs", f"page{i:04}.html"), "wb") as f:
            f.write(b"<p>" * 100)
    # A stand-in for xorriso that starts writing the image and then waits to be stopped.
    fake = os.path.join(s.tmp, "fakebin")
    os.makedirs(fake)
    pids = os.path.join(s.tmp, "xorriso.pid")
    with open(os.path.join(fake, "xorriso"), "w") as f:
        f.write("#!/bin/sh\nfor a; do case $a in stdio:*) echo half > \"${a#stdio:}\";; esac; done\n"
                f"echo $$ > {pids}\nexec sleep 60\n")
    os.chmod(os.path.join(fake, "xorriso"), 0o755)
    env = dict(os.environ, PATH=fake + ":" + os.environ["PATH"])
    place = os.path.join(s.tmp, "place")
    os.makedirs(place)
    stick = os.path.join(s.tmp, "stick")
    os.makedirs(stick)

    def xorriso_runs():
        return os.path.exists(pids) and open(pids).read().strip()

    def gone(pid):
        return not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split()[2] == "Z"

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        for command, out in [("build", os.path.join(place, "disc")),
                             ("build", stick), ("iso", os.path.join(place, "disc.iso"))]:
            if os.path.exists(pids):
                os.remove(pids)
            process = subprocess.Popen([s.tool, command, s.folder, "-o", out] + s.programs, env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if command == "iso":
                pid = harness.wait_for("xorriso to start", xorriso_runs)
            else:
                harness.wait_for("the copy to start",
                             lambda: any(".autorun-disc-" in n for n in os.listdir(os.path.dirname(out)) + os.listdir(stick)))
            process.send_signal(sig)
            harness.expect(f"{command} -o {os.path.basename(out)} ended by {sig.name}", wait_exit(process),
                       -sig)
            if command == "iso":
                harness.expect(f"xorriso stopped by {sig.name}", gone(pid), True)
            harness.expect(f"left after {sig.name} in {command}", (os.listdir(place), os.listdir(stick)),
                       ([], []))
    # SIGKILL: the killed run's temporaries stay, xorriso ends with it, and the next run clears them.
    if os.path.exists(pids):
        os.remove(pids)
    image = os.path.join(place, "disc.iso")
    process = subprocess.Popen([s.tool, "iso", s.folder, "-o", image] + s.programs, env=env,
                               stderr=subprocess.DEVNULL)
    pid = harness.wait_for("xorriso to start", xorriso_runs)
    process.kill()
    wait_exit(process)
    harness.wait_for("xorriso to end with the tool", lambda: gone(pid))
    if not os.listdir(place):
        raise harness.Failure("nothing left by the killed run: the test shows nothing")
    status, _, err = run([s.tool, "iso", s.folder, "-o", image] + s.programs)
    harness.expect(f"status after a killed run ({err})", status, 0)
    if "left by an earlier run" not in err:
        raise harness.Failure(f"the clearing is not said: {err!r}")
    harness.expect("beside the image", os.listdir(place), ["disc.iso"])
    # A stick whose filling was killed: the next run empties and fills it without --replace.
    process = subprocess.Popen([s.tool, "build", s.folder, "-o", stick] + s.programs,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Killed as soon as the author's files are coming: polled without a pause, as they come fast.
    docs = os.path.join(stick, "Docs")
    deadline = time.monotonic() + harness.DEADLINE
    while not (os.path.isdir(docs) and os.listdir(docs)) and time.monotonic() < deadline:
        pass
    process.kill()
    wait_exit(process)
    # The author's files come first: a stick cut short offers no menu to either system.
    if "autorun.inf" in os.listdir(stick):
        raise harness.Failure("the filling ended before it was killed: the test shows nothing")
    harness.expect("the disc's own files on a stick cut short",
               sorted(set(os.listdir(stick)) & set(OWN)), [])
    status, _, err = run([s.tool, "build", s.folder, "-o", stick] + s.programs)
    harness.expect(f"status after a killed filling ({err})", status, 0)
    harness.expect("the stick after it", sorted(os.listdir(stick)),
               sorted(["Docs", "Visor", "info.txt"] + list(OWN)))


# (what, arguments, exit status, words on standard output, words of the one line on standard error)
CLI = [
    ("--help", ["--help"], 0, "usage: autorun-disc COMMAND", None),
    ("help build", ["help", "build"], 0, "--despite-errors", None),
    ("iso --help", ["iso", "--help"], 0, "usage: autorun-disc iso", None),
    ("--version", ["--version"], 0, "autorun-disc 1.", None),
    ("no command", [], 3, None, "see autorun-disc --help"),
    ("unknown command", ["burn", "x"], 3, None, 'unknown command "burn"'),
    ("unknown option", ["check", "x", "--fast"], 3, None, "see autorun-disc help check"),
    ("an option of another command", ["check", "x", "--replace"], 3, None, "unknown option"),
    ("--force", ["build", "x", "-o", "y", "--force"], 3, None, "--despite-errors"),
    ("no -o", ["iso", "x"], 3, None, "no -o IMAGE.iso given"),
    ("-o without a value", ["build", "x", "-o"], 3, None, "-o needs a value"),
    ("two folders", ["check", "x", "y"], 3, None, "one FOLDER only"),
    ("a flag with a value", ["check", "x", "--json=yes"], 3, None, "--json takes no value"),
    ("--web of a program", ["build", "x", "-o", "y", "--web", "/usr/bin/xterm"], 3, None,
     '--web "/usr/bin/xterm": the address has no scheme'),
    ("--web of a file", ["preview", "x", "--web=file:///etc/passwd"], 3, None,
     "only http, https and mailto"),
    ("--web for check", ["check", "x", "--web", "https://a.example/"], 3, None,
     "unknown option"),
]


def case_cli(world, s):
    """The command line: help and version on standard output, bad usage in one line, `--`."""
    for what, argv, wanted, out_words, err_words in CLI:
        status, out, err = run([s.tool] + argv)
        harness.expect(f"{what}: status", status, wanted)
        if out_words and (out_words not in out or err):
            raise harness.Failure(f"{what}: {out!r} {err!r}")
        if err_words and (err_words not in err or out or len(err.splitlines()) != 1):
            raise harness.Failure(f"{what}: {out!r} {err!r}")
    # After `--` a name that starts with a dash is FOLDER.
    dashed = os.path.join(s.tmp, "--json")
    shutil.copytree(s.folder, dashed)
    os.chmod(os.path.join(dashed, "Visor", "setup.sh"), 0o755)
    status, out, err = run([s.tool, "check", "--", "--json"], cwd=s.tmp)
    harness.expect(f"check -- --json ({err})", (status, out.splitlines()[-1]),
               (0, "--json/info.txt: no errors or warnings; the menu lists 2 programs"))
    status, out, err = run([s.tool, "build", "--out=" + os.path.join(s.tmp, "o")] + s.programs +
                           ["--", dashed])
    harness.expect(f"build --out=O -- --json ({err})", status, 0)


CASES = {"iso": case_iso, "refusals": case_refusals, "preview": case_preview, "stick": case_stick,
         "interrupt": case_interrupt, "cli": case_cli, "web": case_web, "noexec": case_noexec,
         "fat": case_fat}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--autorun", required=True)
    parser.add_argument("--wine", help="the tool is a Windows build: run it with this Wine loader")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if not os.path.exists(args.autorun):
        print(f"{args.case}: skipped, no Linux menu at {args.autorun}")
        return 77
    world = harness.World(os.path.abspath(args.autorun))
    setup = Setup(os.path.abspath(args.tool), os.path.abspath(args.autorun), args.wine)
    try:
        CASES[args.case](world, setup)
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        world.close()
        setup.close()
    print(f"{args.case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
