#!/usr/bin/env python3
"""Rebuilds the shipped data with tools/demo/build-demo into a scratch folder and compares the
result with the committed files of data/: text and chromatogram files byte for byte, pictures
by size and pixels (their bytes depend on the installed image libraries).

    compare_rebuild.py SOURCE_DIR SCRATCH_DIR
"""

import os
import shutil
import subprocess
import sys

PICTURES = (".gif", ".jpg")
MAX_PICTURE_RMSE = 0.02


def picture_differs(a, b):
    size = subprocess.run(["identify", "-format", "%w %h\n", a, b], capture_output=True, text=True, check=True)
    dims = size.stdout.split("\n")
    if dims[0] != dims[1]:
        return "size %s, expected %s" % (dims[0], dims[1])
    cmp = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"], capture_output=True, text=True)
    # compare prints "absolute (normalised)" on stderr and exits 1 when the pictures differ at all.
    text = cmp.stderr.strip()
    try:
        normalised = float(text.split("(")[1].split(")")[0])
    except (IndexError, ValueError):
        return "compare failed: %s" % text
    if normalised > MAX_PICTURE_RMSE:
        return "pixels differ (RMSE %.4f)" % normalised
    return None


def main():
    src, scratch = sys.argv[1], sys.argv[2]
    if os.path.exists(scratch):
        shutil.rmtree(scratch)
    pictures = shutil.which("convert") is not None and shutil.which("compare") is not None
    cmd = [sys.executable, os.path.join(src, "tools", "demo", "build_demo.py"), scratch, "--quiet"]
    if not pictures:
        cmd.append("--no-pictures")
        print("ImageMagick is missing: the pictures are not compared")
    subprocess.run(cmd, check=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))

    problems = []
    compared = 0
    for root, _, files in os.walk(scratch):
        for name in sorted(files):
            built = os.path.join(root, name)
            rel = os.path.relpath(built, scratch)
            committed = os.path.join(src, "data", rel)
            compared += 1
            if not os.path.exists(committed):
                problems.append("%s: built but not in data/" % rel)
            elif name.endswith(PICTURES):
                why = picture_differs(built, committed)
                if why:
                    problems.append("%s: %s" % (rel, why))
            else:
                with open(built, "rb") as f1, open(committed, "rb") as f2:
                    if f1.read() != f2.read():
                        problems.append("%s: differs from the committed file" % rel)
    for p in problems:
        print(p)
    if problems:
        print("%d of %d files differ: run tools/demo/build-demo and copy its output over data/" % (len(problems), compared))
        return 1
    print("%d files rebuilt identically" % compared)
    return 0


if __name__ == "__main__":
    sys.exit(main())
