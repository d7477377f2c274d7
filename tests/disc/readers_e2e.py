#!/usr/bin/python3
"""The release on the readers' systems: in a root of Debian 11 or 13, the archive's autorun-disc
makes the example disc with the menus it carries (its Linux menu is build/linux-compat/autorun,
which scripts/lib/compat.sh builds in a Debian 11 root), and the disc is started there as a
desktop starts it, on this machine's X server, read through AT-SPI.

    PYTHONPATH=tests/gtk tests/gtk/own_display.sh dbus-run-session -- /usr/bin/python3 readers_e2e.py \
        --archive dist/autorun-disc-VERSION-linux-amd64.tar.gz RELEASE          (11 or 13)

Exit status 77 (a skip) where this machine cannot make or enter the roots.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import traceback

import harness

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))

SKIP = 77
SUITES = {"11": "bullseye", "13": "trixie"}
COMPAT = os.path.join(SOURCE, "scripts", "lib", "compat.sh")
EXAMPLE = os.path.join(SOURCE, "examples", "disc")


def compat(command, *args):
    """Runs a function of scripts/lib/compat.sh; its standard output."""
    p = subprocess.run(["bash", "-c", f'source "$0" && {command} "$@"', COMPAT, *args],
                       capture_output=True, text=True, timeout=1200)
    if p.returncode != 0:
        raise harness.Failure(f"{command} {' '.join(args)} failed: {p.stderr.strip()}")
    return p.stdout.strip()


def catalogue(folder):
    """The title and the names of the catalogue in `folder`."""
    with open(os.path.join(folder, "info.txt"), "rb") as f:
        lines = f.read().decode("cp1252").splitlines()
    names = lines[1::4]
    return lines[0], names[:next(i for i, s in enumerate(lines[4::4]) if s.upper() == "FIN") + 1]


# Mounts what the root needs (the X server's sockets, /proc, the disc where a desktop mounts one,
# read-only) in a mount namespace of the command's own, so that they go when it ends, however it
# ends, and are never seen outside; then runs the rest of the arguments in the root, with the
# environment a desktop session gives a program.
IN_ROOT = r'''
set -e
root=$1 disc=$2 point=$3 a11y=$4
shift 4
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mount -t proc proc "$root/proc"
mount --bind "$disc" "$root$point"
mount -o remount,bind,ro "$root$point"
# The accessibility bus's socket, at the path the session bus gives for it.
mkdir -p "$root$a11y"
mount --bind "$a11y" "$root$a11y"
exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin LANG=C.UTF-8 \
  DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "$@"
'''


def accessibility_folder():
    """The folder of the accessibility bus's socket, which the session bus names."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000).unpack()[0]
    path = re.search(r"(?:^|;)unix:path=([^,;]+)", address)
    if not path:
        raise harness.Failure(f"the accessibility bus is not at a socket path: {address}")
    return os.path.dirname(path[1])


def in_root(root, disc, point, *command, **popen):
    return subprocess.Popen(["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                             IN_ROOT, "sh", root, disc, point, A11Y[0], *command], **popen)


A11Y = ["/nonexistent"]


def run_case(release, archive):
    suite = SUITES[release]
    why = subprocess.run(["bash", "-c", 'source "$0" && compat_unavailable', COMPAT],
                         capture_output=True, text=True).stdout.strip()
    if why:
        print(f"SKIP: {why}: the menu cannot be started on Debian {release} here")
        return SKIP
    root = compat("compat_reader_root", suite)
    # The archive unpacked and the disc made in the root, in a folder for this run only; and
    # where a desktop mounts a disc.
    work = tempfile.mkdtemp(prefix="autorun-readers-e2e-", dir=os.path.join(root, "tmp"))
    point = tempfile.mkdtemp(prefix="autorun-disc-", dir=os.path.join(root, "media"))
    inside, work_inside = point[len(root):], work[len(root):]
    processes = []
    try:
        subprocess.run(["tar", "-xzf", archive, "-C", work, "--strip-components=1"], check=True)
        A11Y[0] = accessibility_folder()
        # The author's tool on this system, the example disc's folder where a desktop mounts it.
        p = in_root(root, EXAMPLE, inside, f"{work_inside}/bin/autorun-disc", "build", inside,
                    "-o", f"{work_inside}/disc", stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    text=True)
        out, err = p.communicate(timeout=120)
        harness.expect(f"build status ({out}{err})", p.returncode, 0)
        # It says which systems start the menu: Debian 11's glibc (2.31) among them.
        needs = re.search(r"the Linux menu \S+ needs glibc (\d+)\.(\d+)", err)
        if not needs or (int(needs[1]), int(needs[2])) > (2, 31):
            raise harness.Failure(f"build does not say that Debian 11 starts the menu: {err}")
        disc = os.path.join(work, "disc")
        with open(os.path.join(work, "share", "autorun-disc", "autorun"), "rb") as a, \
                open(os.path.join(disc, "autorun"), "rb") as b:
            harness.expect("the disc's Linux menu is the archive's", a.read() == b.read(), True)

        # Every function the menu calls is in this system's libraries, those it calls only later
        # (the information window, the shell's launch) too.
        check = in_root(root, disc, inside, "ldd", "-r", f"{inside}/autorun",
                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        out, _ = check.communicate(timeout=60)
        harness.expect(f"ldd -r status ({out})", check.returncode, 0)
        missing = [line for line in out.splitlines() if "undefined symbol" in line
                   or "not found" in line]
        harness.expect("symbols and libraries not found", missing, [])

        # Started as GNOME's handler starts a disc: /bin/sh autorun.sh, in the disc's root.
        process = in_root(root, disc, inside, "/bin/sh", "-c", 'cd "$1" && exec /bin/sh autorun.sh',
                          "sh", inside)
        processes.append(process)
        program = harness.Program(process)
        main = program.main()
        title, names = catalogue(EXAMPLE)
        harness.expect("caption", main.name, "CD/DVD: " + title)
        entries, selected = harness.wait_for("the list", lambda: (lambda s: s if s[0] else None)(
            harness.list_state(main)))
        harness.expect("the list", sorted(entries), sorted(names))
        harness.expect("the selection", selected, [entries[0]])
        print(f"Debian {release}: the main window {main.name!r} lists {entries}")
        harness.key("Escape")
        harness.expect("exit status", program.exited(), 0)
        return 0
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        os.rmdir(point)
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--archive", required=True)
    parser.add_argument("release", choices=sorted(SUITES))
    args = parser.parse_args()
    try:
        return run_case(args.release, os.path.abspath(args.archive))
    except harness.Failure as f:
        print(f"FAIL: {f}", file=sys.stderr)
    except Exception:
        traceback.print_exc()
    return 1


if __name__ == "__main__":
    sys.exit(main())
