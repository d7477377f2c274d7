#!/usr/bin/python3
"""End-to-end tests of autorun-disc build, iso and preview with the real menus.

    tests/gtk/own_display.sh dbus-run-session -- /usr/bin/python3 disc_e2e.py \
        --tool build/linux/autorun-disc --autorun build/linux/autorun CASE

The Linux menu is read through AT-SPI with the helpers of tests/gtk/e2e.py.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gtk"))
import e2e  # noqa: E402

TITLE = "Catálogo de prueba 2004"
VOLUME_ID = "CATALOGO_DE_PRUEBA_2004"
# The author's folder: a catalogue of two programs and the files they name.
FOLDER = {
    "info.txt": ("\r\n".join([TITLE, "Visor", "Visor\\setup.sh", "Muestra fotos.", "----------",
                              "Manual", "Docs\\Guia completa.html", "El manual.", "FIN"]) +
                 "\r\n").encode("cp1252"),
    "Visor/setup.sh": b"#!/bin/sh\necho instalando\n",
    "Docs/Guia completa.html": b"<p>Manual</p>\n",
}
OWN = {"autorun": 0o755, "autorun.sh": 0o755, "autorun.exe": 0o644, "autorun.inf": 0o644}


def run(command, env=None, check=False):
    p = subprocess.run(command, capture_output=True, env=env, timeout=300)
    if check and p.returncode != 0:
        raise e2e.Failure(f"{command} ended with {p.returncode}: {p.stderr.decode()}")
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
    def __init__(self, tool, autorun):
        self.tool = tool
        self.autorun = autorun
        self.tmp = tempfile.mkdtemp(prefix="autorun-disc-e2e-")
        self.folder = os.path.join(self.tmp, "autor")
        make_folder(self.folder)
        # A stand-in for the Windows menu: these tests look at the disc, not at that program.
        self.win32 = os.path.join(self.tmp, "autorun.exe")
        with open(self.win32, "wb") as f:
            f.write(b"MZ stand-in")
        self.programs = ["--win32-program", self.win32, "--linux-program", autorun]

    def close(self):
        for folder, dirs, _ in os.walk(self.tmp):
            for d in dirs:
                os.chmod(os.path.join(folder, d), 0o755)
        shutil.rmtree(self.tmp, ignore_errors=True)


def open_menu(world, process, pid=None):
    """The main window of the menu started by `process` (or its child `pid`): its caption."""
    class Menu(e2e.Program):
        def app(self):
            want = pid() if pid else self.process.pid
            for a in e2e.pyatspi.Registry.getDesktop(0):
                if a is not None and a.get_process_id() == want:
                    return a
            return None

    program = Menu(process)
    main = program.main()
    return program, main.name


def case_iso(world, s):
    """The image: Joliet names, Rock Ridge modes, volume id; extracted, it checks as the folder
    does, and its menu opens with the disc's title."""
    before = snapshot(s.folder)
    image = os.path.join(s.tmp, "disc.iso")
    status, _, err = run([s.tool, "iso", s.folder, "-o", image] + s.programs)
    e2e.expect(f"iso status ({err})", status, 0)
    e2e.expect("the author's folder after iso", snapshot(s.folder), before)
    e2e.expect("files left beside the image", sorted(os.listdir(s.tmp)),
               sorted(["autor", "autorun.exe", "disc.iso"]))
    # Rock Ridge: every file with its mode, the menu and its script executable.
    _, out, _ = run(["xorriso", "-indev", image, "-find", "/", "-type", "f", "-exec", "lsdl", "--"],
                    check=True)
    modes = {}
    for line in out.splitlines():
        m = re.match(r"^(\S+)\s.*'/(.*)'$", line)
        if m:
            modes[m.group(2)] = m.group(1)
    wanted = {p: "-rw-r--r--" for p in FOLDER}
    wanted.update({p: "-rwxr-xr-x" if mode == 0o755 else "-rw-r--r--" for p, mode in OWN.items()})
    wanted["Visor/setup.sh"] = "-rw-r--r--"  # the author's own modes, made readable
    e2e.expect("Rock Ridge files and modes", modes, wanted)
    # Joliet: the names as written, for Windows.
    _, out, _ = run(["xorriso", "-read_fs", "norock", "-indev", image, "-find", "/", "-type", "f",
                     "--"], check=True)
    joliet = sorted(line.strip("'")[1:] for line in out.splitlines() if line.startswith("'/"))
    e2e.expect("Joliet names", joliet, sorted(wanted))
    _, out, _ = run(["xorriso", "-indev", image, "-pvd_info"], check=True)
    e2e.expect("volume id", re.search(r"Volume Id\s*:\s*(\S+)", out).group(1), VOLUME_ID)
    # Extracted, the disc checks as its folder did.
    extracted = os.path.join(s.tmp, "extracted")
    run(["xorriso", "-osirrox", "on", "-indev", image, "-extract", "/", extracted], check=True)
    with open(os.path.join(extracted, "autorun.inf"), "rb") as f:
        e2e.expect("autorun.inf", f.read(),
                   b"[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe,0\r\nlabel=" +
                   TITLE.encode("cp1252") + b"\r\naction=Ver el contenido del CD/DVD\r\n")
    checks = [run([s.tool, "check", folder]) for folder in (s.folder, extracted)]
    e2e.expect("check of the extracted disc", (checks[1][0], checks[1][1].replace(extracted, "X")),
               (checks[0][0], checks[0][1].replace(s.folder, "X")))
    e2e.expect("check status", checks[0][0], 0)
    # Its menu opens with the disc's title, from the script the desktop would run.
    process = subprocess.Popen([os.path.join(extracted, "autorun.sh")], env=world.env, cwd=extracted)
    world.processes.append(process)
    program, caption = open_menu(world, process)
    e2e.expect("caption", caption, "CD/DVD: " + TITLE)
    e2e.key("Escape")
    e2e.expect("exit status", program.exited(), 0)


def case_refusals(world, s):
    """build and iso refuse what they must, say why, and leave nothing behind."""
    before = snapshot(s.folder)
    out_dir = os.path.join(s.tmp, "out")
    # A catalogue with errors: refused unless --force.
    broken = os.path.join(s.tmp, "broken")
    shutil.copytree(s.folder, broken)
    os.remove(os.path.join(broken, "Visor", "setup.sh"))
    status, out, err = run([s.tool, "build", broken, "-o", out_dir] + s.programs)
    e2e.expect("status with errors", status, 2)
    if "installer-missing" not in out or "--force" not in err:
        raise e2e.Failure(f"no findings or no way out: {out!r} {err!r}")
    e2e.expect("nothing made", os.path.exists(out_dir), False)
    status, _, err = run([s.tool, "build", broken, "-o", out_dir, "--force"] + s.programs)
    e2e.expect(f"forced build ({err})", status, 0)
    # A non-empty OUT: refused unless --force, which replaces it whole.
    status, _, err = run([s.tool, "build", s.folder, "-o", out_dir] + s.programs)
    e2e.expect("status on a non-empty OUT", status, 3)
    if "--force" not in err:
        raise e2e.Failure(f"no way out: {err!r}")
    status, _, _ = run([s.tool, "build", s.folder, "-o", out_dir, "--force"] + s.programs)
    e2e.expect("forced build over OUT", status, 0)
    e2e.expect("the new OUT", os.path.exists(os.path.join(out_dir, "Visor", "setup.sh")), True)
    # OUT inside FOLDER: refused, FOLDER untouched.
    status, _, err = run([s.tool, "build", s.folder, "-o", os.path.join(s.folder, "disc")] +
                         s.programs)
    e2e.expect(f"status with OUT in FOLDER ({err})", status, 3)
    # A missing menu program: said, with how to build it.
    status, _, err = run([s.tool, "build", s.folder, "-o", os.path.join(s.tmp, "o2"),
                          "--linux-program", os.path.join(s.tmp, "nothing")])
    e2e.expect("status without the program", status, 3)
    if "nothing" not in err:
        raise e2e.Failure(f"the missing program is not named: {err!r}")
    # The default programs are those beside the tool's own build folder.
    builds = os.path.join(s.tmp, "builds")
    os.makedirs(os.path.join(builds, "linux"))
    os.makedirs(os.path.join(builds, "win32"))
    shutil.copy(s.tool, os.path.join(builds, "linux", "autorun-disc"))
    tool = os.path.join(builds, "linux", "autorun-disc")
    status, _, err = run([tool, "build", s.folder, "-o", os.path.join(s.tmp, "o3")])
    e2e.expect("status without a Windows build", status, 3)
    if "win32" not in err or "cmake --build --preset win32" not in err:
        raise e2e.Failure(f"no way to build it said: {err!r}")
    shutil.copy(s.win32, os.path.join(builds, "win32", "autorun.exe"))
    shutil.copy(s.autorun, os.path.join(builds, "linux", "autorun"))
    status, _, err = run([tool, "build", s.folder, "-o", os.path.join(s.tmp, "o3")])
    e2e.expect(f"status with both builds ({err})", status, 0)
    e2e.expect("the Windows menu", open(os.path.join(s.tmp, "o3", "autorun.exe"), "rb").read(),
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
        e2e.expect(f"status with xorriso {what}", status, 3)
        if wanted not in err:
            raise e2e.Failure(f"xorriso {what}: {err!r}")
        e2e.expect(f"left behind with xorriso {what}", os.listdir(os.path.dirname(image)), [])
    e2e.expect("the author's folder", snapshot(s.folder), before)


def case_preview(world, s):
    """preview opens the Linux menu on the folder, writes nothing there and leaves nothing."""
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
    e2e.expect("caption", caption, "CD/DVD: " + TITLE)
    # Install opens the author's file, through the preview's link to it.
    main = program.main()
    e2e.select(main, "Visor")
    before_launches = len(world.launches())
    e2e.key("alt+i")
    got = e2e.wait_for("a launch", lambda: world.launches()[before_launches:])
    if not got[0].endswith("/Visor/setup.sh"):
        raise e2e.Failure(f"launched {got!r}")
    e2e.key("Escape")
    e2e.wait_for("the tool to end", lambda: process.poll() is not None)
    e2e.expect("preview status", process.returncode, 0)
    e2e.expect("temporary folders left", os.listdir(temp), [])
    e2e.expect("the author's folder", snapshot(s.folder), before)


CASES = {"iso": case_iso, "refusals": case_refusals, "preview": case_preview}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--autorun", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    world = e2e.World(os.path.abspath(args.autorun))
    setup = Setup(os.path.abspath(args.tool), os.path.abspath(args.autorun))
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
