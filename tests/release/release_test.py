#!/usr/bin/python3
"""The release's three pieces (scripts/release writes them into dist/), installed and used as a
disc author would: the Debian package installed, the archive unpacked anywhere, the Windows zip
unpacked and its tool run under Wine. Each makes a disc from a folder of the author's own and
must put the release's own menus on it.

    release_test.py --dist DIST --version VERSION CASE      CASE: deb, archive, zip, manual
"""

import argparse
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import traceback
import zipfile

SKIPPED = 77  # ctest's SKIP_RETURN_CODE for these tests

# The disc author's folder.
FOLDER = {
    "info.txt": "Utilidades 2004\r\nVisor\r\nVisor\\setup.exe\r\nMuestra fotos.\r\nFIN\r\n".encode(
        "cp1252"),
    "Visor/setup.exe": b"MZ installer",
}
MENUS = ("autorun", "autorun.exe", "autorun.sh")
# The tree that the package installs under /usr and the archive holds under its top folder.
TREE = {
    "bin/autorun-disc": 0o755,
    "share/autorun-disc/autorun": 0o755,
    "share/autorun-disc/autorun.exe": 0o644,
    "share/autorun-disc/autorun.sh": 0o755,
    "share/man/man1/autorun-disc.1.gz": 0o644,
    "share/bash-completion/completions/autorun-disc": 0o644,
    "share/doc/autorun-disc/copyright": 0o644,
    "share/doc/autorun-disc/changelog.gz": 0o644,
    "share/lintian/overrides/autorun-disc": 0o644,
}
# The Windows systems the menu's manifest declares, Vista to 11.
SUPPORTED_OS = ("e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a")


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def run(command, cwd=None, env=None, ok=True):
    p = subprocess.run(command, capture_output=True, cwd=cwd, env=env, timeout=240)
    out = p.stdout.decode("utf-8", "replace")
    err = p.stderr.decode("utf-8", "replace")
    if ok and p.returncode != 0:
        raise Failure(f"{command} ended with {p.returncode}:\n{out}{err}")
    return p.returncode, out, err


def read(path):
    with open(path, "rb") as f:
        return f.read()


def files_under(root):
    """Every file under root, by its path relative to root, with its mode."""
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            full = os.path.join(folder, name)
            found[os.path.relpath(full, root)] = os.stat(full).st_mode & 0o777
    return found


def make_folder(root):
    for path, data in FOLDER.items():
        full = os.path.join(root, *path.split("/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


def check_disc(out, menus, modes=True):
    """The disc in `out` holds the author's files and, byte for byte, the menus in `menus`;
    `modes`: where files carry modes (not on Windows, nor on the FAT stick it writes)."""
    for path, data in FOLDER.items():
        check(read(os.path.join(out, *path.split("/"))) == data, f"the disc holds {path}")
    for name in MENUS:
        check(read(os.path.join(out, name)) == read(os.path.join(menus, name)),
              f"the disc's {name} is the release's")
    check(not modes or os.access(os.path.join(out, "autorun"), os.X_OK),
          "the disc's Linux menu is executable")
    check("open=autorun.exe" in read(os.path.join(out, "autorun.inf")).decode("utf-16"),
          "autorun.inf starts the menu")


def make_disc(tool, tmp, prefix=()):
    """Runs `tool build` as an author would, on a folder of the author's own, with no options
    naming the menus; returns the disc's folder."""
    folder = os.path.join(tmp, "midisco")
    out = os.path.join(tmp, "disco")
    make_folder(folder)
    run(list(prefix) + [tool, "build", folder, "-o", out], cwd=tmp)
    return out


def check_version(tool, version, prefix=()):
    _, out, _ = run(list(prefix) + [tool, "--version"])
    check(out.strip() == f"autorun-disc {version}", f"--version prints {version}: {out!r}")


def dist_file(dist, name):
    path = os.path.join(dist, name)
    check(os.path.isfile(path), f"{path} is missing: run scripts/release")
    return path


# --- Windows executables -------------------------------------------------------------------------

class Pe:
    """What these tests read of a PE file: its sections, symbol table and resources."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        check(data[pe:pe + 4] == b"PE\0\0", "a PE file")
        _, sections, _, self.symbol_table, self.symbols, optional, _ = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", data, opt)[0]
        directories = opt + (96 if magic == 0x10B else 112)
        self.resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        self.sections = []
        for i in range(sections):
            s = opt + optional + 40 * i
            name = data[s:s + 8].rstrip(b"\0").decode("latin-1")
            if name.startswith("/"):  # a long name, in the string table after the symbols
                strings = self.symbol_table + 18 * self.symbols
                at = strings + int(name[1:])
                name = data[at:data.index(b"\0", at)].decode("latin-1")
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((name, rva, max(size, raw_size), raw))

    def offset(self, rva):
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise Failure(f"RVA {rva:#x} outside every section")

    def resource(self, kind):
        """The data of the first resource of type `kind` (16 version, 24 manifest), or None."""
        base = self.offset(self.resource_rva)
        entry = self._entries(base, 0)
        for level in range(3):
            wanted = [e for e in entry if level > 0 or e[0] == kind]
            if not wanted:
                return None
            target = wanted[0][1]
            if level < 2:
                check(target & 0x80000000, "a resource directory")
                entry = self._entries(base, target & 0x7FFFFFFF)
        rva, size = struct.unpack_from("<II", self.data, base + target)
        start = self.offset(rva)
        return self.data[start:start + size]

    def _entries(self, base, at):
        named, ids = struct.unpack_from("<HH", self.data, base + at + 12)
        return [struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                for i in range(named + ids)]


def check_version_resource(path, version):
    pe = Pe(read(path))
    data = pe.resource(16)
    name = os.path.basename(path)
    check(data is not None, f"{name} has a version resource")
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    check(fixed >= 0, f"{name}: the version resource has its fixed part")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", data, fixed + 8)
    numbers = [int(n) for n in version.split(".")]
    want = ((numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3])
    check((file_ms, file_ls) == want and (product_ms, product_ls) == want,
          f"{name}: file and product version {version}")
    for key in ("FileVersion", "ProductVersion"):
        check((key + "\0").encode("utf-16le") in data, f"{name} names its {key}")
    check(version.encode("utf-16le") in data, f"{name}: the version text is {version}")
    return pe


# --- The cases -----------------------------------------------------------------------------------

def case_deb(dist, version, tmp):
    deb = dist_file(dist, f"autorun-disc_{version}_amd64.deb")
    fields = {}
    for line in run(["dpkg-deb", "--field", deb])[1].splitlines():
        if ":" in line and not line.startswith(" "):
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    for key, want in (("Package", "autorun-disc"), ("Version", version),
                      ("Architecture", "amd64"), ("Section", "utils"),
                      ("Priority", "optional")):
        check(fields.get(key) == want, f"the package's {key} is {want}: {fields.get(key)!r}")
    depends = [d.strip().split(" ")[0] for d in fields.get("Depends", "").split(",")]
    for need in ("xorriso", "libgtk-3-0", "libc6"):
        check(need in depends, f"the package depends on {need}: {fields.get('Depends')}")
    for key in ("Maintainer", "Description", "Installed-Size"):
        check(fields.get(key), f"the package has a {key}")

    # Debian's own checks, where lintian is installed (it is not among the packages the scripts
    # install: it brings over a hundred).
    if shutil.which("lintian"):
        _, out, _ = run(["lintian", "--pedantic", deb], ok=False)
        tags = [line for line in out.splitlines() if line[:2] in ("E:", "W:", "I:", "P:")]
        check(not tags, "lintian finds nothing: " + "; ".join(tags))

    # Unpacked anywhere, its tool finds the package's menus beside it.
    unpacked = os.path.join(tmp, "unpacked")
    run(["dpkg-deb", "-x", deb, unpacked])
    usr = os.path.join(unpacked, "usr")
    check(files_under(usr) == TREE, f"the package installs {sorted(TREE)}: {files_under(usr)}")
    check(files_under(unpacked).keys() == {"usr/" + p for p in TREE}, "nothing outside /usr")
    check_version(os.path.join(usr, "bin", "autorun-disc"), version)
    check_disc(make_disc(os.path.join(usr, "bin", "autorun-disc"), os.path.join(tmp, "x")),
               os.path.join(usr, "share", "autorun-disc"))

    # Installed into this system, as a person does, and removed again.
    if os.geteuid() != 0:
        print("not root: the package is not installed into this system")
        return
    status = run(["dpkg-query", "-W", "-f=${Status}", "autorun-disc"], ok=False)[1]
    if "installed" in status and "not-installed" not in status:
        print("autorun-disc is installed here already: the package is not installed over it")
        return
    run(["dpkg", "-i", deb])
    try:
        tool = shutil.which("autorun-disc")
        check(tool == "/usr/bin/autorun-disc", f"autorun-disc is on PATH: {tool}")
        check_version("autorun-disc", version)
        check_disc(make_disc("autorun-disc", os.path.join(tmp, "installed")),
                   "/usr/share/autorun-disc")
        _, page, _ = run(["man", "-P", "cat", "autorun-disc"],
                         env=dict(os.environ, MANWIDTH="80"))
        check("autorun-disc - make a CD, DVD or USB disc" in " ".join(page.split()),
              "man autorun-disc shows it")
        # Bash completion as bash-completion loads it: the commands, then a command's options.
        script = ("source /usr/share/bash-completion/completions/autorun-disc\n"
                  "COMP_WORDS=(autorun-disc b); COMP_CWORD=1; _autorun_disc; "
                  "echo \"${COMPREPLY[*]}\"\n"
                  "COMP_WORDS=(autorun-disc build --d); COMP_CWORD=2; _autorun_disc; "
                  "echo \"${COMPREPLY[*]}\"\n")
        _, out, _ = run(["bash", "-c", script])
        check(out.splitlines() == ["build", "--despite-errors"],
              f"bash completes the commands and their options: {out!r}")
    finally:
        run(["dpkg", "--purge", "autorun-disc"])
    check(not os.path.exists("/usr/bin/autorun-disc") and
          not os.path.exists("/usr/share/autorun-disc"), "the package is removed whole")


def case_archive(dist, version, tmp):
    archive = dist_file(dist, f"autorun-disc-{version}-linux-amd64.tar.gz")
    top = f"autorun-disc-{version}-linux-amd64"
    somewhere = os.path.join(tmp, "somewhere else")
    os.makedirs(somewhere)
    run(["tar", "-xzf", archive], cwd=somewhere)
    check(os.listdir(somewhere) == [top], f"the archive holds one folder, {top}")
    root = os.path.join(somewhere, top)
    check(files_under(root) == TREE, f"the archive holds the package's tree: {files_under(root)}")
    # The package's files, byte for byte.
    deb = dist_file(dist, f"autorun-disc_{version}_amd64.deb")
    unpacked = os.path.join(tmp, "deb")
    run(["dpkg-deb", "-x", deb, unpacked])
    for path in TREE:
        check(read(os.path.join(root, path)) == read(os.path.join(unpacked, "usr", path)),
              f"the archive's {path} is the package's")
    tool = os.path.join(root, "bin", "autorun-disc")
    check_version(tool, version)
    menus = os.path.join(root, "share", "autorun-disc")
    check_disc(make_disc(tool, os.path.join(tmp, "a")), menus)
    # Through a link on the author's PATH, as ~/bin/autorun-disc say.
    bin_folder = os.path.join(tmp, "bin")
    os.makedirs(bin_folder)
    os.symlink(tool, os.path.join(bin_folder, "autorun-disc"))
    check_disc(make_disc(os.path.join(bin_folder, "autorun-disc"), os.path.join(tmp, "b")), menus)


def case_zip(dist, version, tmp):
    path = dist_file(dist, f"autorun-disc-{version}-win32.zip")
    top = f"autorun-disc-{version}-win32"
    names = {"autorun-disc.exe", "autorun.exe", "autorun", "autorun.sh", "README.txt",
             "LICENSE.txt"}
    with zipfile.ZipFile(path) as z:
        listed = set(z.namelist())
        check(listed == {f"{top}/{n}" for n in names}, f"the zip holds {sorted(names)}: {listed}")
        folder = os.path.join(tmp, "zip")
        z.extractall(folder)
    root = os.path.join(folder, top)
    for name in ("README.txt", "LICENSE.txt"):
        text = read(os.path.join(root, name))
        check(text.count(b"\n") > 10 and text.count(b"\r\n") == text.count(b"\n") and
              text.count(b"\r") == text.count(b"\n"), f"{name} has CR LF line ends")
    check(version.encode() in read(os.path.join(root, "README.txt")), "README.txt names the version")
    tool = os.path.join(root, "autorun-disc.exe")
    pe = check_version_resource(tool, version)
    manifest = (pe.resource(24) or b"").decode("utf-8")
    check('level="asInvoker"' in manifest and SUPPORTED_OS[-1] in manifest,
          "autorun-disc.exe's manifest: run as its user, written for Windows 10 and 11")
    check(pe.symbols == 0 and not any(name.startswith(".debug") for name, *_ in pe.sections),
          f"autorun-disc.exe is stripped: {[name for name, *_ in pe.sections]}")
    menu = check_version_resource(os.path.join(root, "autorun.exe"), version)
    manifest = menu.resource(24)
    check(manifest is not None, "autorun.exe has a manifest")
    manifest = manifest.decode("utf-8")
    for guid in SUPPORTED_OS:
        check(f'<supportedOS Id="{{{guid}}}"/>' in manifest, f"the manifest declares {guid}")
    check(f'version="{version}"' in manifest, "the manifest's identity has the version")
    check(read(os.path.join(root, "autorun"))[:4] == b"\x7fELF", "the zip's Linux menu")
    # The same menus as the Linux pieces of the release carry.
    archive = dist_file(dist, f"autorun-disc-{version}-linux-amd64.tar.gz")
    with tarfile.open(archive) as t:
        for name in MENUS:
            linux = t.extractfile(f"autorun-disc-{version}-linux-amd64/share/autorun-disc/{name}")
            check(linux.read() == read(os.path.join(root, name)),
                  f"the zip's {name} is the archive's")

    if os.environ.get("WINEARCH") == "win64":
        print("this machine runs no 32-bit Windows programs: the zip's tool is not run")
        return SKIPPED
    env = dict(os.environ, WINEDEBUG="-all")
    if not env.get("WINEPREFIX"):
        env["WINEPREFIX"] = os.path.join(tmp, "wineprefix")
        run(["wineboot", "-i"], env=dict(env, DISPLAY="", WINEDLLOVERRIDES="mscoree,mshtml="),
            ok=False)
    # The author's folders as Windows names them (drive Z: is the root).
    def windows(p):
        return "Z:" + p.replace("/", "\\")
    _, out, err = run(["wine", tool, "--version"], env=env)
    check(out.strip() == f"autorun-disc {version}", f"--version under Wine: {out!r} {err!r}")
    work = os.path.join(tmp, "windows")
    folder = os.path.join(work, "midisco")
    out = os.path.join(work, "disco")
    make_folder(folder)
    run(["wine", tool, "build", windows(folder), "-o", windows(out)], cwd=work, env=env)
    check_disc(out, root, modes=False)


def case_manual(dist, version, tmp):
    """The manual page renders without warnings, and documents every command and option that
    the tool's own help names."""
    archive = dist_file(dist, f"autorun-disc-{version}-linux-amd64.tar.gz")
    top = f"autorun-disc-{version}-linux-amd64"
    with tarfile.open(archive) as t:
        page = t.extractfile(f"{top}/share/man/man1/autorun-disc.1.gz").read()
        t.extractall(tmp)
    source = os.path.join(tmp, "autorun-disc.1")
    with open(source, "wb") as f:
        f.write(gzip.decompress(page))
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    _, text, warnings = run(["man", "--warnings", "-l", source], env=env)
    check(warnings.strip() == "", f"the page renders without warnings: {warnings}")
    check(text.startswith("AUTORUN-DISC(1)"), "the page's title")
    plain = text.replace("\u2010\n", "").replace("-\n", "")
    tool = os.path.join(tmp, top, "bin", "autorun-disc")
    helps = [run([tool, "--help"])[1]]
    helps += [run([tool, "help", c])[1] for c in ("check", "build", "iso", "preview")]
    for word in {w.strip(",;()[]") for h in helps for w in h.split()}:
        if word.startswith("-") and len(word) > 1 and word != "--":
            check(word in plain, f"the page documents {word}")
    for command in ("check", "build", "iso", "preview", "help"):
        check(f"autorun-disc {command}" in plain, f"the page's synopsis has {command}")


CASES = {"deb": case_deb, "archive": case_archive, "zip": case_zip, "manual": case_manual}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    tmp = tempfile.mkdtemp(prefix=f"autorun-release-{args.case}-")
    try:
        status = CASES[args.case](os.path.abspath(args.dist), args.version, tmp)
    except Failure as e:
        print(f"FAIL {args.case}: {e}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"ok {args.case}")
    return status or 0


if __name__ == "__main__":
    sys.exit(main())
