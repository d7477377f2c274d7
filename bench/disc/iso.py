#!/usr/bin/python3
"""autorun-disc iso beside plain `xorriso -as mkisofs -J -R -o` on the same folder: the times of
each pair (run one after the other, the order alternating) and the median of their ratios.

    bench/disc/iso.py --tool build/linux/autorun-disc [--megabytes 1024] [--files 4000] [--rounds 9]

The folder is made once in a temporary folder (TMPDIR): a catalogue, a few large installers and
many small files in 40 folders, of random bytes. Both read it from the page cache alike, and each
writes a new image after the previous one's pages are written out.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def make_folder(folder, megabytes, files):
    total = megabytes << 20
    large = 4
    small = max(files - large, 1)
    small_size = total * 3 // 4 // small
    large_size = (total - small_size * small) // large
    lines = ["Disco de prueba de velocidad"]
    for i in range(large):
        path = os.path.join(folder, f"Programa{i}", "setup.exe")
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as f:
            for _ in range(large_size >> 20):
                f.write(os.urandom(1 << 20))
            f.write(os.urandom(large_size & ((1 << 20) - 1)))
        lines += [f"Programa {i}", f"Programa{i}\\setup.exe", f"Instala el programa {i}.", "-"]
    lines[-1] = "FIN"
    with open(os.path.join(folder, "info.txt"), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    block = os.urandom(small_size)
    for i in range(small):
        path = os.path.join(folder, "Docs", f"parte{i % 40:02}", f"pagina{i:05}.html")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(block[i % 97:] + block[:i % 97])


def timed(command, image):
    # Each writes a new image, after the last one's pages are on disk: neither pays for the
    # other's writing.
    if os.path.exists(image):
        os.remove(image)
    os.sync()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--megabytes", type=int, default=1024)
    parser.add_argument("--files", type=int, default=4000)
    parser.add_argument("--rounds", type=int, default=9)
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    work = tempfile.mkdtemp(prefix="autorun-disc-bench-")
    try:
        folder = os.path.join(work, "disc")
        make_folder(folder, args.megabytes, args.files)
        menu = os.path.join(work, "menu")
        with open(menu, "wb") as f:
            f.write(os.urandom(200_000))
        images = os.path.join(work, "ours.iso"), os.path.join(work, "plain.iso")
        ours = [tool, "iso", folder, "-o", images[0], "--win32-program", menu, "--linux-program",
                menu]
        plain = ["xorriso", "-as", "mkisofs", "-J", "-R", "-o", images[1], folder]
        print(f"autorun-disc iso against xorriso -as mkisofs -J -R: {args.megabytes} MB in "
              f"{args.files} files, {args.rounds} rounds")
        timed(ours, images[0])  # once before, so that both find the folder in the page cache
        ratios, cpu_ratios, fastest = [], [], [float("inf"), float("inf")]
        for r in range(args.rounds):
            if r % 2 == 0:
                a = timed(ours, images[0])
                b = timed(plain, images[1])
            else:
                b = timed(plain, images[1])
                a = timed(ours, images[0])
            fastest = [min(fastest[0], a[0]), min(fastest[1], b[0])]
            ratios.append(a[0] / b[0])
            cpu_ratios.append(a[1] / b[1])
            print(f"  round {r + 1}: autorun-disc {a[0]:.2f} s ({a[1]:.2f} s of CPU), xorriso "
                  f"{b[0]:.2f} s ({b[1]:.2f} s of CPU), ratio {a[0] / b[0]:.3f}")
        print(f"median ratio {statistics.median(ratios):.3f} (goal: at most 1.1); of CPU time "
              f"{statistics.median(cpu_ratios):.3f}; of the fastest runs "
              f"{fastest[0] / fastest[1]:.3f} ({fastest[0]:.2f} s against {fastest[1]:.2f} s)")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
