#!/usr/bin/env python3
"""Rebuilds the shipped data from the compound table and the compositions of the
demonstration samples:

    tools/demo/build-demo OUTDIR [--csv FILE] [--no-pictures]

OUTDIR/workspace receives what the program directory ships (piano.dat, stt, oktan, SPACE/pp,
SPACE/treat.dat, SPACE/PIONA100.trp, SPACE/pictfms, SPACE/tabl.obr, SPACE/base.dat,
SPACE/AI95.db, doc/npict, the pictures and DATA/DEMO/*.hrm); OUTDIR/library/README.md is the
account of the library with every estimated value. Copy both over data/ to update the tree.
Everything is deterministic: the same inputs give the same bytes."""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ze6rdemo import library, readme, workspace, pictures  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("outdir")
    ap.add_argument("--csv", default=os.path.join(HERE, "..", "..", "data", "library", "hydrocarbons.csv"))
    ap.add_argument("--compositions", default=os.path.join(HERE, "compositions"))
    ap.add_argument("--no-pictures", action="store_true", help="skip the pictures (no ImageMagick)")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()

    def log(text):
        if not args.quiet:
            print(text)

    try:
        subs, estimates = library.build(args.csv)
        times, comps = workspace.write_all(args.outdir, subs, args.compositions, log)
        readme.write(os.path.join(args.outdir, "library", "README.md"), subs, estimates, comps)
        if not args.no_pictures:
            pictures.draw(os.path.join(args.outdir, "workspace"))
    except (OSError, ValueError, KeyError) as e:
        print("build-demo: %s" % e, file=sys.stderr)
        return 1
    log("library: %d substances, %d estimated values" % (len(subs), len(estimates)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
