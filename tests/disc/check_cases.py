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
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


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

SIZE = "info.txt: note: the disc takes "
FINISHED = ("info.txt: note: a finished disc: the menus, autorun.sh and autorun.inf at its root "
            "are the tool's, and whole")


def windows_program(size=1024):
    """A Windows program's headers (PE, i386, graphical) and one section of 512 bytes, cut to
    `size` bytes."""
    pe = b"MZ" + bytes(58) + struct.pack("<I", 64)
    pe += b"PE\0\0" + struct.pack("<HHIIIHH", 0x14C, 1, 0, 0, 0, 224, 0x102)
    optional = bytearray(224)
    optional[0:2] = struct.pack("<H", 0x10B)
    optional[68:70] = struct.pack("<H", 2)
    pe += bytes(optional)
    pe += b".text\0\0\0" + struct.pack("<IIIIIIHHI", 512, 0x1000, 512, 512, 0, 0, 0, 0, 0x60000020)
    return (pe.ljust(512, b"\0") + b"\xCC" * 512)[:size]


def linux_program(size=4096):
    """A Linux program's headers (ELF64, x86-64) with one segment of 4096 bytes, cut to `size`."""
    elf = b"\x7fELF\x02\x01\x01" + bytes(9)
    elf += struct.pack("<HHIQQQIHHHHHH", 2, 0x3E, 1, 0, 64, 0, 0, 64, 56, 1, 64, 0, 0)
    elf += struct.pack("<IIQQQQQQ", 1, 5, 0, 0, 0, 4096, 4096, 4096)
    return elf.ljust(4096, b"\0")[:size]


AUTORUN_SH = open(os.path.join(HERE, "..", "..", "resources", "linux", "autorun.sh"), "rb").read()
AUTORUN_INF = ("\ufeff[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe,0\r\nlabel=Utilidades "
               "2004\r\naction=Ver el contenido del CD/DVD\r\n").encode("utf-16-le")
FINISHED_FILES = {"autorun.exe": windows_program(), "autorun": ("mode", linux_program(), 0o755),
                  "autorun.sh": ("mode", AUTORUN_SH, 0o755), "autorun.inf": AUTORUN_INF}
AGAIN = "; write the disc again with autorun-disc build (or iso)"
JOLIET = ("the disc's Joliet names, which Windows reads, %s, so links to it from other files break "
          "there; rename it in at most 64 characters, without * : ; ? \\ and with UTF-8 names "
          "[joliet-name]")
LONG = "x" * 70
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
         'does nothing on Windows (the menu shows no message) and shows an error box naming the '
         'file on Linux; put the file there or correct the path [installer-missing]',
         'info.txt:11: error: installer "Visor" is a folder: Install on "Carpeta" opens the folder '
         'instead of installing; name the file to open inside it [installer-folder]',
         'info.txt:15: error: installer "Docs\\guia.html " ends in a space or a dot: Windows drops '
         'it, and Install on "Espacio" opens "Docs\\guia.html" there; Linux looks for the name as '
         'written, does not find it and shows an error box naming the file; remove the end of the '
         'line after the file\'s name [installer-trailing]',
         'info.txt:19: error: installer "DOCS\\Guia.html" is spelt "Docs\\guia.html" on the '
         'disc: Windows finds it, a Linux mount does not; write the path as the disc spells it '
         '[installer-case]',
         'info.txt:23:1: warning: installer "C:\\setup.exe" names a drive: the menu puts the '
         "disc's folder in front of it, and the path leads nowhere; write it relative to the disc "
         "[installer-path]",
         'info.txt:23: error: installer "C:\\setup.exe" is not on the disc: Install on "Unidad" '
         'does nothing on Windows (the menu shows no message) and shows an error box naming the '
         'file on Linux; put the file there or correct the path [installer-missing]',
         'info.txt:27:1: warning: installer "\\Visor\\setup.exe" starts with "\\": the menu puts '
         'the disc\'s folder in front of it, doubling the separator; write it without the leading '
         '"\\" [installer-path]',
         'info.txt:31: error: installer "..\\fuera.exe" lies outside the disc\'s folder, and the '
         'disc cannot hold it: on Windows, where ".." at the disc\'s root stays there, Install on '
         '"Arriba" finds nothing and does nothing (the menu shows no message), and on Linux it '
         'opens whatever lies beside the disc, if anything; put the installer on the disc '
         '[installer-outside]',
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
    "descriptions at and over the longest the window shows": (
        disc(catalogue("T", "Justa", "Visor\\setup.exe", "a" * 65536, "-",
                       "Acentuada", "Visor\\setup.exe", "a" * 65535 + "ñ", "-",
                       "Enorme", "Visor\\setup.exe", "palabra " * 131072, "FIN")),
        ['info.txt:%d: warning: the description of "%s" is longer than the information window '
         'shows (64 KiB of text): the window shows its start and "…"; shorten it '
         "[long-description]" % (l, n) for l, n in [(8, "Acentuada"), (12, "Enorme")]] +
        ["info.txt: 0 errors, 2 warnings; the menu lists 3 programs"], 1, True),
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
         'Install on "%s" does nothing there (the Windows menu shows no message); %s; rename it%s, '
         "on the disc and here [installer-windows]" % case for case in [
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
         'Install on "Hondo" does nothing there (the Windows menu shows no message); the disc\'s '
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
         '"Música" does nothing on Windows (the menu shows no message) and shows an error box '
         'naming the file on Linux; put the file there or correct the path (the disc has "Música", the same text in another encoding, which neither '
         "system matches: use ASCII letters in file names) [installer-missing]",
         'info.txt: warning: "Música" is "M_sica" on Windows: the disc\'s Joliet names, which '
         "Windows reads, turn * : ; ? \\ and bytes that are not UTF-8 into \"_\", so links to it "
         "from other files break there; rename it in at most 64 characters, without * : ; ? \\ "
         "and with UTF-8 names [joliet-name]",
         "info.txt: 1 error, 2 warnings; the menu lists 1 program"], 2, False),
    "a manual whose names and paths Joliet changes": (
        disc(catalogue(*GOOD, "FIN"),
             **{"Docs/%sMX200_rev_B.pdf" % LONG: b"%PDF", "Docs/%sMX201_rev_B.pdf" % LONG: b"%PDF",
                "Docs/%s.pdf" % ("y" * 70): b"%PDF", "Docs/a?b.html": b"<p>",
                "Docs/k|l.html": b"<p>",
                "Docs/%s/%s/p1.html" % ("a" * 60, "b" * 60): b"<p>",
                "Docs/%s/%s/p2.html" % ("a" * 60, "b" * 60): b"<p>",
                "Docs/%s/%s.html" % ("a" * 60, "c" * 58): b"<p>"}),
        ['info.txt: warning: "Docs/a?b.html" is "a_b.html" on Windows: ' +
         JOLIET % 'turn * : ; ? \\ and bytes that are not UTF-8 into "_"',
         'info.txt: error: the folder "Docs/%s/%s" and the 2 files in it are left out of the '
         "disc's Joliet tree, which Windows reads: Windows does not see them, since Joliet holds "
         "paths of at most 120 characters and this one is 126 there; shorten the names of its "
         "folders [joliet-path]" % ("a" * 60, "b" * 60),
         'info.txt: error: "Docs/%s/%s.html" is left out of the disc\'s Joliet tree, which Windows '
         "reads: Windows does not see it, since Joliet holds paths of at most 120 characters and "
         "this one is 129 there; shorten the names of its folders [joliet-path]" % ("a" * 60,
                                                                                   "c" * 58),
         'info.txt: warning: Windows cannot open "Docs/k|l.html", a name with "|": it lists it on '
         "the disc, but no program opens it there; rename it [windows-name]",
         'info.txt: warning: "Docs/%sMX200_rev_B.pdf" is named like "%s.pdf" on Windows, with a '
         "number in place of its last characters, since other names of its folder come out the "
         "same there: " % (LONG, "x" * 61) + JOLIET % "keep 64 characters of a name",
         'info.txt: warning: "Docs/%sMX201_rev_B.pdf" is named like "%s.pdf" on Windows, with a '
         "number in place of its last characters, since other names of its folder come out the "
         "same there: " % (LONG, "x" * 61) + JOLIET % "keep 64 characters of a name",
         'info.txt: warning: "Docs/%s.pdf" is "%s.pdf" on Windows: ' % ("y" * 70, "y" * 61) +
         JOLIET % "keep 64 characters of a name",
         "info.txt: 2 errors, 5 warnings; the menu lists 2 programs"], 2, False),
    "folders nested 300 deep": (
        disc(catalogue(*GOOD, "FIN"), **{"/".join(["d"] * 300) + "/f.txt": b"x"}),
        ['info.txt: error: the folder "%s" and the file in it are left out of the disc\'s Joliet '
         "tree, which Windows reads: Windows does not see them, since Joliet holds paths of at "
         "most 120 characters and this one is 121 there; shorten the names of its folders "
         "[joliet-path]" % "/".join(["d"] * 61),
         "info.txt: 1 error, 0 warnings; the menu lists 2 programs"], 2, False),
    "a file of 4 GiB or more": (
        disc(catalogue(*GOOD, "FIN"), **{"Video/master.mkv": ("sparse", 4404000000)}),
        ['info.txt: warning: "Video/master.mkv" is 4.41 GB, 4 GiB or more: a disc holds it only '
         "with ISO 9660 level 3, which iso writes (Windows and Linux read it), and no FAT32 stick "
         "holds it (a file there is less than 4 GiB); on a stick use exFAT or NTFS, or split the "
         "file [large-file]",
         "info.txt: note: the disc takes 4.41 GB: too large for a CD (700 MiB); a DVD (4.7 GB) "
         "holds it",
         "info.txt: 0 errors, 1 warning; the menu lists 2 programs"], 1, False),
    "batch installers": (
        disc(catalogue("T", "Relativo", "Drivers\\instalar.bat", "d", "-",
                       "Propio", "Drivers\\propio.cmd", "d", "-",
                       "Cambia", "Drivers\\cambia.bat", "d", "-",
                       "Raíz", "raiz.bat", "d", "FIN"),
             **{"Drivers/instalar.bat": b"@echo off\r\nrundll32 setupapi,InstallHinfSection "
                                        b"DefaultInstall 128 .\\driver.inf\r\n",
                "Drivers/propio.cmd": b'@echo off\r\n"%~dp0setup.exe" /s\r\n',
                "Drivers/cambia.bat": b'@echo off\r\ncd /d "%~dp0"\r\nsetup.exe\r\n',
                "Drivers/driver.inf": b"[Version]", "Drivers/setup.exe": b"MZ",
                "raiz.bat": b"@echo off\r\nVisor\\setup.exe\r\n"}),
        ['info.txt:3: warning: installer "Drivers\\instalar.bat" refers to "driver.inf" beside it '
         "by a relative name (line 2 of the batch): Windows starts it with the disc's root as its "
         "working folder, where that name leads nowhere, while Linux starts installers in their "
         'own folder; write "%~dp0driver.inf", or begin the batch with cd /d "%~dp0" '
         "[batch-relative]",
         "info.txt: 0 errors, 1 warning; the menu lists 4 programs"], 1, True),
    "a finished disc": (
        disc(catalogue(*GOOD, "FIN"), **FINISHED_FILES),
        [FINISHED, SUMMARY_CLEAN], 0, False),
    "a finished disc cut short": (
        disc(catalogue(*GOOD, "FIN"),
             **dict(FINISHED_FILES, **{"autorun.exe": windows_program(700),
                                       "autorun": ("mode", linux_program(1000), 0o755),
                                       "autorun.inf": "[autorun]\r\nlabel=T\r\n".encode()})),
        ["info.txt: error: autorun.exe, the Windows menu, is cut short: 700 bytes of the 1024 its "
         "headers name: the menu does not start from this disc" + AGAIN + " [menu-damaged]",
         "info.txt: error: autorun, the Linux menu, is cut short: 1000 bytes of the 4096 its "
         "headers name: the menu does not start from this disc" + AGAIN + " [menu-damaged]",
         "info.txt: error: autorun.inf names no program to open ([autorun] with "
         "open=autorun.exe): Windows does not start the menu from this disc" + AGAIN +
         " [autorun-inf]",
         FINISHED,
         "info.txt: 3 errors, 0 warnings; the menu lists 2 programs"], 2, False),
}


def make(root, tree):
    """Files from bytes; ("link", target) makes a symbolic link, ("mode", bytes, mode) a file with
    that mode, ("sparse", size) a file of that size that takes no room. Paths are str, or bytes for names that are not UTF-8."""
    for path, data in tree.items():
        full = os.path.join(os.fsencode(root), *os.fsencode(path).split(b"/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if isinstance(data, tuple) and data[0] == "link":
            os.symlink(data[1], full)
            continue
        if isinstance(data, tuple) and data[0] == "sparse":
            with open(full, "wb") as f:
                f.truncate(data[1])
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


def command_line_cases(tool, wine, tmp):
    """The catalogue named for its folder, a file named for one, output that cannot be written,
    and files this user cannot read, all named in one run."""
    failures = []
    folder = os.path.join(tmp, "cli", "disc")
    make(folder, disc(catalogue(*GOOD, "FIN")))
    got_status, out, err = run(tool, wine, ["check", "disc/info.txt"], os.path.dirname(folder))
    if got_status != 0 or out.splitlines()[-1].replace("\\", "/") != "disc/" + SUMMARY_CLEAN:
        failures.append(f"check FOLDER/info.txt: {got_status} {out!r} {err!r}")
    got_status, out, err = run(tool, wine, ["check", "Visor/setup.exe"], folder)
    if got_status != 3 or "is a file: name the disc's folder" not in err:
        failures.append(f"check FILE: {got_status} {err!r}")
    if os.path.exists("/dev/full"):
        with open("/dev/full", "w") as full:
            p = subprocess.run(([wine] if wine else []) + [tool, "check", "."], cwd=folder,
                               stdout=full, stderr=subprocess.PIPE, timeout=120)
        if p.returncode != 3 or b"standard output" not in p.stderr:
            failures.append(f"check >/dev/full: {p.returncode} {p.stderr!r}")
    if not wine and os.geteuid() == 0 and shutil.which("setpriv"):
        # As another user than root, who reads everything.
        for name in ["Docs/secreto.html", "Visor/clave.bin"]:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x")
            os.chmod(os.path.join(folder, name), 0o600)
        os.makedirs(os.path.join(folder, "Cerrada"), mode=0o700)
        for d in [tmp, os.path.dirname(folder)]:
            os.chmod(d, 0o755)
        p = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", tool,
                            "check", "."], cwd=folder, capture_output=True, timeout=120,
                           env=dict(os.environ, LC_ALL="C.UTF-8"))
        wanted = ['info.txt: error: the folder "Cerrada" cannot be listed by this user (permission '
                  "denied): build and iso cannot put what it holds on the disc, and this check "
                  "cannot see it; make it readable (chmod a+rx), or take it out of the folder "
                  "[unreadable]"] + [
                  'info.txt: error: "%s" cannot be read by this user (permission denied): build '
                  "and iso cannot put it on the disc; make it readable (chmod a+r), or take it "
                  "out of the folder [unreadable]" % name
                  for name in ["Docs/secreto.html", "Visor/clave.bin"]] + [
                  "info.txt: 3 errors, 0 warnings; the menu lists 2 programs"]
        got = [line for line in p.stdout.decode().splitlines() if SIZE not in line]
        if (p.returncode, got) != (2, wanted):
            failures.append(f"unreadable files: {p.returncode} {got!r} {p.stderr!r}")
        else:
            print("ok: unreadable files")
    return failures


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
            # The disc's size is said on every check; the cases that are about it say so.
            if not any(SIZE in line for line in lines):
                got = [line for line in got if SIZE not in line]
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
            findings = [line for line in lines[:-1] if not line.startswith("info.txt: note: ")]
            if (text, got_status, doc["status"]) != (findings, status, status):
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
        failures += command_line_cases(tool, args.wine, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
