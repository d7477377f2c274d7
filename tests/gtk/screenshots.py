#!/usr/bin/python3
"""Takes the Linux program's screenshots for docs/ on the example disc, under a small window
manager so that the title bars show.

    dbus-run-session -- /usr/bin/python3 tests/gtk/screenshots.py --autorun build/linux/autorun
"""

import argparse
import os
import shutil
import subprocess

import harness

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def shoot(window_title, path):
    ids = harness.wait_for(f"the window {window_title}",
                       lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                               "^" + window_title + "$"],
                                              capture_output=True, text=True).stdout.split())
    subprocess.run(["import", "-frame", "-window", ids[-1], path], check=True)
    print("wrote", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--autorun", required=True)
    parser.add_argument("--out", default=os.path.join(ROOT, "docs"))
    args = parser.parse_args()
    world = harness.World(os.path.abspath(args.autorun))
    try:
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        world.processes.append(wm)
        # The window manager is ready once it announces its desktops.
        harness.wait_for("the window manager",
                     lambda: subprocess.run(["xdotool", "get_num_desktops"],
                                            capture_output=True).returncode == 0)
        shutil.copytree(os.path.join(ROOT, "examples", "disc"), world.disc, dirs_exist_ok=True)
        program = harness.Program(world.start())
        main = program.main()
        harness.wait_for("the first entry selected", lambda: harness.list_state(main)[1])
        shoot(main.name, os.path.join(args.out, "linux-principal.png"))
        harness.select(main, "Léame")
        harness.key("alt+n")
        info = program.information()
        harness.wait_for("the header", lambda: any(t.startswith("CD: ") for t in harness.texts_of(info)))
        shoot(info.name, os.path.join(args.out, "linux-informacion.png"))
        harness.key("Tab", "Escape")
        program.gone("the information window", lambda w: w.name == "Información...")
        os.remove(os.path.join(world.disc, "info.txt"))
        harness.key("alt+i")
        alert = program.alert()
        shoot(alert.name, os.path.join(args.out, "linux-error.png"))
    finally:
        world.close()


if __name__ == "__main__":
    main()
