#!/usr/bin/python3
"""autorun-disc check on a table of small disc folders: the exact findings, summary and exit status
of each, and the same findings as JSON.

    check_cases.py --tool build/linux/autorun-disc [--wine] [CASE...]

With --wine the tool is a Windows build run under Wine (WINEPREFIX from the environment; another
loader such as wine64 can be named: --wine=/usr/lib/wine/wine64); only the cases that mean the same
on Windows run.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile


def catalogue(*lines, end=b"\r\n"):
    """info.txt from lines (str as Windows-1252, or bytes), each ended by `end`."""
    return end.join(l if isinstance(l, bytes) else l.encode("cp1252") for l in lines) + end


FILES = {"Visor/setup.exe": b"MZ", "Docs/guia.html": b"<p>"}


def disc(info, **files):
    """A folder: the catalogue (None for none) and the usual two installers plus `files`."""
    tree = dict(FILES)
    tree.update(files)
    if info is not None:
        tree["info.txt"] = info
    return tree


GOOD = ["Utilidades 2004", "Visor de fotos", "Visor\\setup.exe", "Muestra fotos.", "----------",
        "Manual", "Docs\\guia.html", "El manual completo."]

SUMMARY_CLEAN = "info.txt: no errors or warnings; the menu lists 2 programs"

# name: (folder, expected output lines, exit status, runs under Wine)
CASES = {
    "clean": (disc(catalogue(*GOOD, "FIN")), [SUMMARY_CLEAN], 0, True),
    "clean LF lines, fin in lower case": (
        disc(catalogue(*GOOD, "fin", end=b"\n")), [SUMMARY_CLEAN], 0, True),
    "no catalogue": (
        disc(None),
        ['info.txt: error: no info.txt in the folder: the menu says "No existe el fichero de '
         'información" and ends; write the catalogue there [catalogue-missing]',
         "info.txt: 1 error, 0 warnings; the menu lists 0 programs"], 2, True),
    "catalogue in capitals": (
        {"INFO.TXT": catalogue(*GOOD, "FIN")},
        ['info.txt: error: no info.txt in the folder: the menu says "No existe el fichero de '
         'información" and ends; write the catalogue there (there is "INFO.TXT", which only '
         'Windows finds: rename it info.txt) [catalogue-missing]',
         "info.txt: 1 error, 0 warnings; the menu lists 0 programs"], 2, False),
    "catalogue is a folder": (
        {"info.txt/x": b""},
        ['info.txt: error: info.txt is not a file: the menu says "No existe el fichero de '
         'información" and ends; put the catalogue there as a plain file [catalogue-not-file]',
         "info.txt: 1 error, 0 warnings; the menu lists 0 programs"], 2, True),
    "empty file": (
        disc(b""),
        ['info.txt:1: error: the catalogue is empty: the menu says "El fichero de información '
         'está vacío" and ends; write the disc\'s title on line 1 and its programs below '
         '[empty-catalogue]',
         "info.txt: 1 error, 0 warnings; the menu lists 0 programs"], 2, True),
    "empty title": (
        disc(catalogue("", *GOOD[1:], "FIN")),
        ['info.txt:1: error: the title line is empty: the menu says "El fichero de información '
         'está vacío" and ends; write the disc\'s title on line 1 [empty-title]',
         "info.txt: 1 error, 0 warnings; the menu lists 0 programs"], 2, True),
    "title only": (
        disc(catalogue("Utilidades 2004")),
        ["info.txt:1: error: the catalogue names no program: the menu shows an empty list; add a "
         "name, installer, description and FIN line after the title [no-programs]",
         "info.txt: 1 error, 0 warnings; the menu lists 0 programs"], 2, True),
    "UTF-16": (
        disc("\n".join(GOOD + ["FIN"]).encode("utf-16")),
        ["info.txt:1:1: error: the catalogue is UTF-16 text: the menu reads it byte by byte and "
         "shows nonsense; save it as Windows-1252 (ANSI) [utf16]",
         "info.txt: 1 error, 0 warnings; the menu lists 0 programs"], 2, True),
    "installers": (
        disc(catalogue("T", "Vacío", "", "d", "-",
                       "Falta", "Visor\\falta.exe", "d", "-",
                       "Carpeta", "Visor", "d", "-",
                       "Espacio", "Docs\\guia.html ", "d", "-",
                       "Mayúsculas", "DOCS\\Guia.html", "d", "-",
                       "Unidad", "C:\\setup.exe", "d", "-",
                       "Raíz", "\\Visor\\setup.exe", "d", "-",
                       "Arriba", "..\\fuera.exe", "d", "-",
                       "Barra", "Docs/guia.html", "d", "FIN"),
             **{"../fuera.exe": b"MZ"}),
        ['info.txt:3: error: the installer line of "Vacío" is empty: Install opens the disc\'s '
         'folder instead; write the path of its installer, relative to the disc '
         '[installer-empty]',
         'info.txt:7: error: installer "Visor\\falta.exe" is not on the disc: Install on "Falta" '
         'fails with the system\'s "not found" message; put the file there or correct the path '
         '[installer-missing]',
         'info.txt:11: error: installer "Visor" is a folder: Install on "Carpeta" opens the folder '
         'instead of installing; name the file to open inside it [installer-folder]',
         'info.txt:15: error: installer "Docs\\guia.html " (the line ends in a space) is not on the '
         'disc: Install on "Espacio" fails with the system\'s "not found" message; put the file '
         'there or correct the path [installer-missing]',
         'info.txt:19: error: installer "DOCS\\Guia.html" is spelt "Docs\\guia.html" on the '
         'disc: Windows finds it, a Linux mount does not; write the path as the disc spells it '
         '[installer-case]',
         'info.txt:23:1: warning: installer "C:\\setup.exe" names a drive: the menu puts the '
         "disc's folder in front of it, and the path leads nowhere; write it relative to the disc "
         "[installer-path]",
         'info.txt:23: error: installer "C:\\setup.exe" is not on the disc: Install on "Unidad" '
         'fails with the system\'s "not found" message; put the file there or correct the path '
         '[installer-missing]',
         'info.txt:27:1: warning: installer "\\Visor\\setup.exe" starts with "\\": the menu puts '
         'the disc\'s folder in front of it, doubling the separator; write it without the leading '
         '"\\" [installer-path]',
         'info.txt:31: error: installer "..\\fuera.exe" lies outside the disc\'s folder: the disc '
         'cannot hold it, and Install on "Arriba" opens whatever lies beside the disc, if '
         'anything; put the installer on the disc [installer-outside]',
         'info.txt:35:5: warning: installer "Docs/guia.html" has "/" between folders: Windows\'s '
         'shell may refuse it; write "\\" between folders [installer-path]',
         "info.txt: 7 errors, 3 warnings; the menu lists 9 programs"], 2, True),
    "cut short after the name": (
        disc(catalogue(*GOOD, "----------", "Tercero")),
        ['info.txt:10: error: the file ends after the name "Tercero": the menu lists it, and '
         "Install opens the disc's folder; add its installer, description and FIN lines "
         "[record-cut-short]",
         "info.txt: 1 error, 0 warnings; the menu lists 3 programs"], 2, True),
    "cut short after the installer": (
        disc(catalogue(*GOOD[:7])),
        ['info.txt:6: error: the file ends after the installer of "Manual": Information shows an '
         "empty description; add its description and FIN lines [record-cut-short]",
         "info.txt: 1 error, 0 warnings; the menu lists 2 programs"], 2, True),
    "a blank line after the last separator": (
        disc(catalogue(*GOOD, "----------", "")),
        ['info.txt:10: error: the file ends after the name "": the menu lists it, and Install '
         "opens the disc's folder; add its installer, description and FIN lines "
         "[record-cut-short]",
         "info.txt: 1 error, 0 warnings; the menu lists 3 programs"], 2, True),
    "no FIN after the last separator": (
        disc(catalogue(*GOOD, "----------")),
        ["info.txt:9: warning: the catalogue has no FIN line: the menu reads to the end of the "
         "file; write FIN as the last program's separator [no-fin]",
         "info.txt: 0 errors, 1 warning; the menu lists 2 programs"], 1, True),
    "no separator at all": (
        disc(catalogue(*GOOD)),
        ["info.txt:8: warning: the catalogue has no FIN line: the menu reads to the end of the "
         "file; write FIN as the last program's separator [no-fin]",
         "info.txt: 0 errors, 1 warning; the menu lists 2 programs"], 1, True),
    "separators that look like FIN": (
        disc(catalogue("T", "A", "Docs\\guia.html", "d", "FIN ",
                       "B", "Docs\\guia.html", "d", " FIN",
                       "C", "Docs\\guia.html", "d", "Fin.",
                       "D", "Docs\\guia.html", "d", "FINAL")),
        ['info.txt:%d: warning: separator "%s" is not FIN: the menu reads on, taking the next '
         "line for another program's name; write FIN alone on the line, in any letter case "
         "[fin-lookalike]" % (line, text)
         for line, text in [(5, "FIN "), (9, " FIN"), (13, "Fin."), (17, "FINAL")]] +
        ["info.txt: 0 errors, 4 warnings; the menu lists 4 programs"], 1, True),
    "text after FIN": (
        disc(catalogue(*GOOD, "FIN", "", "Otro programa")),
        ["info.txt:11: warning: text after the FIN line: the menu never reads it; remove it, or "
         "move the FIN line below it [text-after-fin]",
         "info.txt: 0 errors, 1 warning; the menu lists 2 programs"], 1, True),
    "blank lines after FIN": (disc(catalogue(*GOOD, "FIN", "", "")), [SUMMARY_CLEAN], 0, True),
    "names the menu cannot tell apart": (
        disc(catalogue("T", "Visor", "Visor\\setup.exe", "a", "-",
                       "VISOR", "Docs\\guia.html", "b", "-",
                       "café", "Docs\\guia.html", "c", "-",
                       "CAFÉ", "Docs\\guia.html", "d", "-",
                       "CAFé", "Docs\\guia.html", "e", "FIN")),
        ['info.txt:6: warning: the name "VISOR" matches "Visor" on line 2 in the menu\'s '
         "comparison (letters a-z in either case): both are listed, but both install and describe "
         "the program of line 2; give this one a name of its own [unreachable-name]",
         'info.txt:18: warning: the name "CAFé" matches "café" on line 10 in the menu\'s '
         "comparison (letters a-z in either case): both are listed, but both install and describe "
         "the program of line 10; give this one a name of its own [unreachable-name]",
         "info.txt: 0 errors, 2 warnings; the menu lists 5 programs"], 1, True),
    "UTF-8 with a byte-order mark": (
        disc(b"\xef\xbb\xbf" + "\r\n".join(["Utilidades", "Visor", "Visor\\setup.exe",
                                             "Muestra fotos y dibujos.", "FIN"]).encode() +
             b"\r\n"),
        ['info.txt:1:1: warning: a byte-order mark: Windows shows "ï»¿" before the title; save '
         "the catalogue as Windows-1252 (ANSI) without a byte-order mark [bom]",
         "info.txt: 0 errors, 1 warning; the menu lists 1 program"], 1, True),
    "UTF-8 text": (
        disc("\r\n".join(["Música 2004", "Visor", "Visor\\setup.exe", "Enseña fotos.", "FIN"])
             .encode() + b"\r\n"),
        ['info.txt:1:2: warning: UTF-8 text: Windows shows "ú" as "Ãº"; save the catalogue as '
         "Windows-1252 (ANSI) [utf8-text]",
         'info.txt:4:5: warning: UTF-8 text: Windows shows "ñ" as "Ã±"; save the catalogue as '
         "Windows-1252 (ANSI) [utf8-text]",
         "info.txt: 0 errors, 2 warnings; the menu lists 1 program"], 1, True),
    "lone carriage returns and NUL bytes": (
        disc(catalogue("Utili\rdades", "Vi\0sor", "Visor\\setup.exe", "d\r", "FIN")),
        ["info.txt:1:6: warning: a carriage return without a line feed: the menu drops it and "
         "reads on in the same line, where editors may show a line break; end every line with CR "
         "LF [lone-cr]",
         "info.txt:2:3: warning: a NUL byte: Windows ends the text there and shows nothing after "
         "it; remove it [nul-byte]",
         "info.txt:4:2: warning: a carriage return without a line feed: the menu drops it and "
         "reads on in the same line, where editors may show a line break; end every line with CR "
         "LF [lone-cr]",
         "info.txt: 0 errors, 3 warnings; the menu lists 1 program"], 1, True),
    "empty descriptions": (
        disc(catalogue("T", "Visor", "Visor\\setup.exe", "", "-",
                       "Manual", "Docs\\guia.html", "  ", "FIN")),
        ['info.txt:%d: warning: the description of "%s" is empty: the information window shows '
         "nothing under its title; write a one-line description [empty-description]" % (l, n)
         for l, n in [(4, "Visor"), (8, "Manual")]] +
        ["info.txt: 0 errors, 2 warnings; the menu lists 2 programs"], 1, True),
    "a Windows-1252 path to a UTF-8 name": (
        disc(catalogue("T", "Música", "Música\\lista.html", "d", "FIN"),
             **{"Música/lista.html": b"<p>"}),
        ['info.txt:3: error: installer "Música\\lista.html" matches a name on the disc only '
         "in another encoding (the catalogue's Windows-1252, the disc's UTF-8): Windows finds it, "
         "a Linux mount does not; use ASCII letters in file names [installer-encoding]",
         "info.txt: 1 error, 0 warnings; the menu lists 1 program"], 2, True),
    "names the disc cannot keep for Windows": (
        disc(catalogue("T", "Pregunta", "Datos\\a?b.exe", "d", "-",
                       "Barra", "Datos\\k|l.exe", "d", "-",
                       "Largo", "Datos\\" + "n" * 70 + ".exe", "d", "-",
                       "Dispositivo", "Datos\\con.exe", "d", "FIN"),
             **{"Datos/a?b.exe": b"MZ", "Datos/k|l.exe": b"MZ", "Datos/" + "n" * 70 + ".exe": b"MZ",
                "Datos/con.exe": b"MZ"}),
        ['info.txt:%d: error: installer "Datos\\%s" is on the disc for Linux but not for Windows: '
         'Install on "%s" fails there with the system\'s "not found" message; %s; rename it%s, on '
         "the disc and here [installer-windows]" % case for case in [
             (3, "a?b.exe", "Pregunta", 'Windows cannot open "a?b.exe", a name with "?"', ""),
             (7, "k|l.exe", "Barra", 'Windows cannot open "k|l.exe", a name with "|"', ""),
             (11, "n" * 54 + "...", "Largo",
              "the disc's Joliet names, which Windows reads, make \"%s.exe\" into \"%s.exe\"" %
              ("n" * 70, "n" * 61),
              " in at most 64 characters, without ? : * ; \\ and with ASCII letters only"),
             (15, "con.exe", "Dispositivo", 'Windows cannot open "con.exe", the name of a device',
              "")]] +
        [
         "info.txt: 4 errors, 0 warnings; the menu lists 4 programs"], 2, False),
    "a path too long for Windows": (
        disc(catalogue("T", "Hondo", "%s\\%s\\setup.exe" % ("c" * 50, "s" * 60), "d", "FIN"),
             **{"%s/%s/setup.exe" % ("c" * 50, "s" * 60): b"MZ"}),
        ['info.txt:3: error: installer "%s..." is on the disc for Linux but not for Windows: '
         'Install on "Hondo" fails there with the system\'s "not found" message; the disc\'s '
         "Joliet tree, which Windows reads, leaves out paths longer than 120 characters, and this "
         "one is 121 long there; shorten its folders' names [installer-windows]" % ("c" * 50 + "\\" + "s" * 9),
         "info.txt: 1 error, 0 warnings; the menu lists 1 program"], 2, False),
    "links": (
        disc(catalogue("T", "Visor", "Enlace\\setup.exe", "d", "FIN"),
             **{"etc": ("link", "/etc"), "Lazo/arriba": ("link", ".."), "roto": ("link", "nada"),
                "Enlace": ("link", "Visor")}),
        ['info.txt: error: the link "Lazo/arriba" to ".." makes a loop of folders, which no disc '
         "can hold: build and iso refuse it; remove the link [link-loop]",
         'info.txt: error: the link "etc" leads out of the folder, to "/etc": build and iso refuse '
         "to put what lies outside on the disc; copy the files you mean into the folder, or remove "
         "the link [link-outside]",
         'info.txt: warning: the link "roto" to "nada" leads nowhere: the disc leaves it out, so '
         "neither system sees it; remove it, or point it at a file in the folder [link-broken]",
         "info.txt: 2 errors, 1 warning; the menu lists 1 program"], 2, False),
    "paths the menus resolve": (
        disc(catalogue("T", "Nul", b"Visor\\setup.exe\x00.txt", "d", "-",
                       "Vuelta", "Docs\\..\\Visor\\setup.exe", "d", "-",
                       "Punto", ".", "d", "FIN")),
        ["info.txt:3:16: warning: a NUL byte: Windows ends the text there and shows nothing after "
         "it; remove it [nul-byte]",
         'info.txt:11: error: installer "." is the disc\'s folder: Install on "Punto" opens the '
         "folder instead of installing; name the file to open [installer-folder]",
         "info.txt: 1 error, 1 warning; the menu lists 3 programs"], 2, True),
    "the disc's own names": (
        disc(catalogue("T", "Visor", "Autorun\\setup.exe", "d", "FIN"),
             **{"Autorun/setup.exe": b"MZ"}),
        ['info.txt: error: "Autorun" in the folder has a name that the disc gives its own files '
         "(autorun, autorun.exe, autorun.inf and autorun.sh, in any letter case, since Windows "
         "folds case): the disc would replace it; rename it, and the installer lines that name it "
         "[own-name]",
         "info.txt: 1 error, 0 warnings; the menu lists 1 program"], 2, True),
    "a description missing before FIN, a blank title and name": (
        disc(catalogue("  ", " ", "Visor\\setup.exe", "d", "-",
                       "Manual", "Docs\\guia.html", "FIN")),
        ['info.txt:1: warning: the title is only spaces: the window\'s caption reads "CD/DVD: " '
         "and nothing more; write the disc's title on line 1 [blank-title]",
         "info.txt:2: warning: the name of a program is empty: the menu lists a blank entry, hard "
         "to see and to choose; give the program a name [empty-name]",
         'info.txt:8: warning: the description of "Manual" reads "FIN": a line is missing above '
         "it, so the menu takes FIN for the description and the next line for the separator; "
         "write the description above the FIN line [fin-as-description]",
         "info.txt: 0 errors, 3 warnings; the menu lists 2 programs"], 1, True),
    # The menu runs a program without leave to run through its loader or interpreter, as it must
    # on a stick that keeps no execute bits; a shell script without "#!" it only opens.
    "Linux programs that may not run": (
        disc(catalogue("T", "Visor", "Visor\\setup.sh", "d", "---", "Otro", "Otro\\setup.sh", "d",
                       "FIN"),
             **{"Visor/setup.sh": ("mode", b"#!/bin/sh\n", 0o644),
                "Otro/setup.sh": ("mode", b"echo hola\n", 0o755)}),
        ['info.txt:7: warning: installer "setup.sh" is a shell script without a "#!" line: the '
         "Linux menu opens it with the desktop's default application instead of running it; begin "
         "it with #!/bin/sh [installer-not-executable]",
         "info.txt: 0 errors, 1 warning; the menu lists 2 programs"], 1, False),
    "a UTF-8 path to a Latin-1 name": (
        {**disc(catalogue("T", "Música", "Música\\lista.html".encode(), "d", "FIN")),
         b"M\xfasica/lista.html": b"<p>"},
        ['info.txt:3:2: warning: UTF-8 text: Windows shows "ú" as "Ãº"; save the catalogue as '
         "Windows-1252 (ANSI) [utf8-text]",
         'info.txt:3: error: installer "Música\\lista.html" is not on the disc: Install on '
         '"Música" fails with the system\'s "not found" message; put the file there or correct '
         'the path (the disc has "Música", the same text in another encoding, which neither '
         "system matches: use ASCII letters in file names) [installer-missing]",
         "info.txt: 1 error, 1 warning; the menu lists 1 program"], 2, False),
}


def make(root, tree):
    """Files from bytes; ("link", target) makes a symbolic link, ("mode", bytes, mode) a file with
    that mode. Paths are str, or bytes for names that are not UTF-8."""
    for path, data in tree.items():
        full = os.path.join(os.fsencode(root), *os.fsencode(path).split(b"/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if isinstance(data, tuple) and data[0] == "link":
            os.symlink(data[1], full)
            continue
        with open(full, "wb") as f:
            f.write(data[1] if isinstance(data, tuple) else data)
        if isinstance(data, tuple):
            os.chmod(full, data[2])


def run(tool, wine, args, cwd):
    command = ([wine, tool] if wine else [tool]) + args
    env = dict(os.environ, LC_ALL="C.UTF-8")
    p = subprocess.run(command, cwd=cwd, capture_output=True, env=env, timeout=120)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--wine", nargs="?", const="wine", default=None,
                        help="run the tool with this Wine loader (default: wine)")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    failures = []
    tmp = tempfile.mkdtemp(prefix="autorun-disc-check-")
    try:
        for name, (tree, lines, status, on_windows) in CASES.items():
            if (args.cases and name not in args.cases) or (args.wine and not on_windows):
                continue
            folder = os.path.join(tmp, name.replace(" ", "-"), "disc")
            make(folder, tree)
            got_status, out, err = run(tool, args.wine, ["check", "."], folder)
            got = out.splitlines()
            if (got, got_status) != (lines, status):
                failures.append(f"{name}: status {got_status} (wanted {status})\n  got:\n    " +
                                "\n    ".join(got) + "\n  wanted:\n    " + "\n    ".join(lines) +
                                (f"\n  stderr: {err}" if err else ""))
                continue
            # The same findings as one JSON document.
            got_status, out, err = run(tool, args.wine, ["check", ".", "--json"], folder)
            doc = json.loads(out)
            text = [f"{f['file']}" + (f":{f['line']}" if f["line"] else "") +
                    (f":{f['column']}" if "column" in f else "") +
                    f": {f['severity']}: {f['message']} [{f['code']}]" for f in doc["findings"]]
            if (text, got_status, doc["status"]) != (lines[:-1], status, status):
                failures.append(f"{name}: JSON findings differ: {text!r}, status {got_status}")
            if lines[-1] != "info.txt: " + doc["summary"]:
                failures.append(f"{name}: JSON summary {doc['summary']!r}")
            print(f"ok: {name}")
        # The tool cannot do its job: status 3 and a message, also in JSON.
        for what, argv in [("no such folder", ["check", "no-such-folder"]),
                           ("no folder given", ["check"]),
                           ("unknown command", ["burn", "."]),
                           ("unknown option", ["check", ".", "--fast"])]:
            got_status, out, err = run(tool, args.wine, argv, tmp)
            if got_status != 3 or not err.startswith("autorun-disc: "):
                failures.append(f"{what}: status {got_status}, stderr {err!r}")
            else:
                print(f"ok: {what}")
        got_status, out, err = run(tool, args.wine, ["check", "no-such-folder", "--json"], tmp)
        doc = json.loads(out)
        if got_status != 3 or doc["status"] != 3 or "no such folder" not in doc["failure"]:
            failures.append(f"JSON failure: {got_status} {out!r}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
