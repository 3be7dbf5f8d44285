#!/usr/bin/env python3
"""Drafts the true compositions of the demonstration samples from profiles of group and
carbon-number contents. Run once by a maintainer; its output, compositions/*.csv, is then the
record of what each demonstration chromatogram holds, and the recipe reads only those files.

    tools/demo/draft_compositions.py [CSV]
"""

import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ze6rdemo import hrm, library, marking, retention, workspace  # noqa: E402

# Substances that a sample of the kind is known to carry in large amounts: name -> % wt.
# Class contents (group, carbon number) -> % wt fill up the rest among the isomers.
PROFILES = {
    "straight-run": {
        "fixed": {"Cyclohexane": 2.2, "Methylcyclopentane": 2.6, "Methylcyclohexane": 4.2,
                  "1,2,4-Trimethylbenzene": 0.5, "o-Xylene": 0.4, "n-Dodecane": 0.3},
        "classes": {
            ("P", 4): 1.0, ("P", 5): 8.0, ("P", 6): 9.0, ("P", 7): 8.0, ("P", 8): 6.0,
            ("P", 9): 4.0, ("P", 10): 2.0, ("P", 11): 0.8,
            ("I", 4): 0.5, ("I", 5): 6.0, ("I", 6): 8.0, ("I", 7): 7.0, ("I", 8): 5.0,
            ("I", 9): 4.0, ("I", 10): 2.5, ("I", 11): 0.8,
            ("N", 5): 1.2, ("N", 6): 0.4, ("N", 7): 3.0, ("N", 8): 5.0, ("N", 9): 3.0, ("N", 10): 1.0,
            ("A", 6): 0.8, ("A", 7): 1.5, ("A", 8): 1.5, ("A", 9): 1.0, ("A", 10): 0.3,
        },
    },
    "reformate": {
        "fixed": {"Toluene": 14.0, "m-Xylene": 7.5, "p-Xylene": 3.2, "o-Xylene": 4.3,
                  "Ethylbenzene": 3.0, "1,2,4-Trimethylbenzene": 5.5, "Benzene": 0.9,
                  "2,2,4-Trimethylpentane": 10.0},
        "classes": {
            ("A", 9): 8.0, ("A", 10): 5.0, ("A", 11): 1.2, ("A", 12): 0.3,
            ("I", 4): 0.5, ("I", 5): 5.0, ("I", 6): 7.0, ("I", 7): 3.0, ("I", 8): 5.0, ("I", 9): 1.0,
            ("P", 4): 0.8, ("P", 5): 1.5, ("P", 6): 0.8, ("P", 7): 0.4, ("P", 8): 0.3,
            ("P", 9): 0.2, ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("N", 5): 0.3, ("N", 6): 1.0, ("N", 7): 1.2, ("N", 8): 0.6,
            ("O", 5): 0.5, ("O", 6): 0.5,
        },
    },
    "cracking": {
        "fixed": {"Toluene": 6.0, "m-Xylene": 5.0, "Isopentane": 7.0, "2-Methyl-2-butene": 2.2,
                  "cis-2-Pentene": 1.6, "2-Methyl-1-butene": 1.4},
        "classes": {
            ("O", 4): 1.5, ("O", 5): 3.0, ("O", 6): 4.0, ("O", 7): 2.5, ("O", 8): 1.5, ("O", 9): 0.5,
            ("I", 4): 1.0, ("I", 5): 3.0, ("I", 6): 7.0, ("I", 7): 2.0, ("I", 8): 6.0, ("I", 9): 1.0,
            ("I", 10): 0.5,
            ("A", 6): 0.8, ("A", 8): 6.0, ("A", 9): 8.0, ("A", 10): 3.0, ("A", 11): 0.8,
            ("P", 4): 0.8, ("P", 5): 1.5, ("P", 6): 0.8, ("P", 7): 0.4, ("P", 8): 0.3, ("P", 9): 0.2,
            ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("N", 5): 0.6, ("N", 6): 2.0, ("N", 7): 2.0, ("N", 8): 1.5, ("N", 9): 0.5,
        },
    },
    "isomerate": {
        "fixed": {"Isopentane": 16.0, "2,2-Dimethylbutane": 6.0, "2,3-Dimethylbutane": 3.5,
                  "2-Methylpentane": 5.5, "3-Methylpentane": 4.0, "Toluene": 10.0,
                  "2,2,4-Trimethylpentane": 9.0},
        "classes": {
            ("I", 7): 3.0, ("I", 8): 1.5, ("I", 9): 1.0,
            ("P", 4): 0.6, ("P", 5): 2.0, ("P", 6): 1.2, ("P", 7): 0.4, ("P", 8): 0.3, ("P", 9): 0.2,
            ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("N", 5): 1.5, ("N", 6): 2.5, ("N", 7): 1.5,
            ("A", 6): 0.6, ("A", 8): 10.0, ("A", 9): 7.0, ("A", 10): 2.0,
            ("O", 5): 0.5,
        },
    },
    "ethanol": {
        "fixed": {"Ethanol": 8.6, "Toluene": 12.0, "Isopentane": 8.0, "m-Xylene": 5.0,
                  "2,2,4-Trimethylpentane": 9.0},
        "classes": {
            ("I", 4): 0.6, ("I", 5): 1.0, ("I", 6): 5.0, ("I", 7): 2.0, ("I", 8): 5.0, ("I", 9): 1.0,
            ("P", 4): 1.0, ("P", 5): 1.5, ("P", 6): 0.8, ("P", 7): 0.4, ("P", 8): 0.3, ("P", 9): 0.2,
            ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("A", 6): 0.7, ("A", 8): 6.0, ("A", 9): 8.0, ("A", 10): 3.0, ("A", 11): 0.6,
            ("O", 5): 2.5, ("O", 6): 3.0, ("O", 7): 2.0,
            ("N", 5): 0.6, ("N", 6): 2.5, ("N", 7): 2.0, ("N", 8): 1.0,
        },
    },
    "mtbe": {
        "fixed": {"MTBE": 11.0, "Toluene": 11.0, "Isopentane": 7.5, "m-Xylene": 5.0,
                  "2,2,4-Trimethylpentane": 8.0},
        "classes": {
            ("I", 4): 0.6, ("I", 5): 1.0, ("I", 6): 6.0, ("I", 7): 3.0, ("I", 8): 5.0, ("I", 9): 1.0,
            ("P", 4): 1.0, ("P", 5): 1.5, ("P", 6): 0.8, ("P", 7): 0.4, ("P", 8): 0.3, ("P", 9): 0.2,
            ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("A", 6): 0.6, ("A", 8): 6.0, ("A", 9): 8.0, ("A", 10): 3.0, ("A", 11): 0.6,
            ("O", 5): 2.0, ("O", 6): 2.5, ("O", 7): 1.5,
            ("N", 5): 0.5, ("N", 6): 2.0, ("N", 7): 1.8, ("N", 8): 1.0,
        },
    },
}

# The standard mixture: the n-paraffins C4 to C13, the strong aromatics and the leading
# isomers of every group, each at about the same mass, so that every part of the library has
# measured anchors.
STANDARD = {
    "n-Butane": 1.5, "n-Pentane": 4.0, "n-Hexane": 4.0, "n-Heptane": 4.0, "n-Octane": 4.0,
    "n-Nonane": 4.0, "n-Decane": 4.0, "n-Undecane": 4.0, "n-Dodecane": 4.0, "n-Tridecane": 3.0,
    "Benzene": 3.0, "Toluene": 5.0, "Ethylbenzene": 3.0, "p-Xylene": 2.5, "m-Xylene": 3.0,
    "o-Xylene": 3.0, "1,2,4-Trimethylbenzene": 3.0, "1,3,5-Trimethylbenzene": 1.5,
    "Propylbenzene": 1.5, "1,2,3-Trimethylbenzene": 1.0, "Naphthalene": 1.0,
    "Isopentane": 2.0, "2,2-Dimethylbutane": 1.0, "2,3-Dimethylbutane": 1.0,
    "2-Methylpentane": 1.5, "3-Methylpentane": 1.5, "2-Methylhexane": 1.0, "3-Methylhexane": 1.0,
    "2,2,4-Trimethylpentane": 2.0, "2-Methylheptane": 1.0, "3-Methylheptane": 1.0,
    "2,3,4-Trimethylpentane": 1.0, "2-Methyloctane": 0.8, "2-Methylnonane": 0.6,
    "Cyclopentane": 1.0, "Methylcyclopentane": 1.5, "Cyclohexane": 1.5, "Methylcyclohexane": 1.5,
    "Ethylcyclohexane": 0.8, "1,1-Dimethylcyclohexane": 0.6, "Propylcyclohexane": 0.6,
    "1-Pentene": 0.6, "2-Methyl-2-butene": 0.6, "1-Hexene": 0.6, "trans-2-Hexene": 0.5,
    "1-Heptene": 0.5, "1-Octene": 0.5, "1-Nonene": 0.4, "1-Decene": 0.4,
    "Ethanol": 1.0, "MTBE": 1.5, "ETBE": 0.6, "TAME": 0.6,
    "2,2-Dimethylpentane": 0.6, "2,4-Dimethylpentane": 0.8, "2,3-Dimethylpentane": 0.8,
    "2,5-Dimethylhexane": 0.6, "2,4-Dimethylhexane": 0.6, "2,3-Dimethylhexane": 0.6,
    "4-Methylheptane": 0.6, "1,2,4,5-Tetramethylbenzene": 0.5, "Butylbenzene": 0.5,
    "1-Methylnaphthalene": 0.5, "2-Methylnaphthalene": 0.5,
}

# Isomers that gasolines hold only in traces, whatever their class content.
CAP_PCT = {"Neopentane": 0.1, "2,2,3,3-Tetramethylbutane": 0.05, "1,3-Cyclopentadiene": 0.1}

MIN_PCT = 0.04
COELUTION_INDEX = 1.5
DECAY = 0.62  # share of each next isomer relative to the one before


def _class_members(subs, group, carbon):
    """Isomers of a class, the likely major ones first: fewer substituents, no dienes, no
    rare ring sizes; equal rank ordered by boiling point."""
    def rank(s):
        n = s.en
        penalty = 0
        if "diene" in n or "adiene" in n or "cyclohepta" in n.lower() or "Cyclohept" in n:
            penalty += 10
        if "ethylidene" in n.lower() or "methylene" in n.lower() or "Vinyl" in n or "Allyl" in n:
            penalty += 5
        if n == "Neopentane":
            penalty += 3
        branches = sum(c.isdigit() for c in n.split("-")[0]) if n[0].isdigit() else 0
        return (penalty, branches, s.tb, n)
    # A substance whose index equals that of an earlier library line can never be named: the
    # program takes the first of equally near lines. Such substances are left out.
    shadowed = {s.en for i, s in enumerate(subs) if i > 0 and abs(s.ri - subs[i - 1].ri) < 0.05}
    members = [s for s in subs if s.group == group and s.carbon == carbon and s.group != "X"
               and s.en not in shadowed]
    return sorted(members, key=rank)


def draft(subs, profile):
    by_name = {s.en: s for s in subs}
    mass = {}
    for name, pct in profile["fixed"].items():
        if name not in by_name:
            raise SystemExit("unknown substance %s" % name)
        mass[name] = pct
    for (group, carbon), pct in profile["classes"].items():
        # Isomers eluting on top of one already chosen would merge into its peak.
        members = [s for s in _class_members(subs, group, carbon) if s.en not in mass
                   and all(abs(s.ri - by_name[n].ri) >= COELUTION_INDEX for n in list(mass) + REFERENCES if n != s.en)]
        weights = [DECAY ** i for i in range(len(members))]
        total = sum(weights)
        for s, w in zip(members, weights):
            share = min(pct * w / total, CAP_PCT.get(s.en, 100.0))
            if share >= MIN_PCT:
                mass[s.en] = mass.get(s.en, 0.0) + share
    total = sum(mass.values())
    return {n: v * 100.0 / total for n, v in mass.items()}


# The reference peaks of the demo standard. The program places a reference only on a peak
# that is not lower than the peaks next to it.
REFERENCES = workspace.REFERENCES
MARGIN = 1.3
MAX_GROWTH = 2.0


def make_references_stand_out(subs, mass):
    """Every reference peak is higher than the peaks next to it. When a neighbour outweighs a
    reference, a small peak of a library substance eluting between them is added (real
    gasolines have one there); when no substance fits between, the reference itself grows."""
    by_name = {s.en: s for s in subs}
    order = sorted(subs, key=lambda s: (s.ri, s.en))
    for ref in REFERENCES:
        mass[ref] = max(mass.get(ref, 0.0), 0.25)
    drafted = dict(mass)
    for _ in range(6):
        changed = False
        present = sorted((by_name[n] for n in mass if mass[n] >= MIN_PCT), key=lambda s: (s.ri, s.en))
        for ref in REFERENCES:
            r = by_name[ref]
            i = present.index(r)

            def peak_of(s):
                # Substances within two index units of each other give one peak.
                return sum(mass[o.en] / o.rrf for o in present if abs(o.ri - s.ri) <= 2.0)
            own = peak_of(r)
            for j in (i - 1, i + 1):
                if not 0 <= j < len(present) or abs(present[j].ri - r.ri) <= 2.0:
                    continue
                nb = present[j]
                if peak_of(nb) * MARGIN < own:
                    continue
                lo, hi = sorted((nb.ri, r.ri))
                fits = [s for s in order if lo + 3.0 <= s.ri <= hi - 3.0 and s.group != "X"
                        and s.en not in mass]
                if fits:
                    mass[fits[len(fits) // 2].en] = min(0.15, mass[ref] / 3.0)
                elif peak_of(nb) * MARGIN * r.rrf <= MAX_GROWTH * drafted[ref]:
                    mass[ref] = peak_of(nb) * MARGIN * r.rrf
                else:
                    # A reference grown far beyond its kind of sample would misstate the
                    # sample; the neighbour shrinks instead.
                    mass[ref] = MAX_GROWTH * drafted[ref]
                    shrink = mass[ref] / r.rrf / MARGIN / peak_of(nb)
                    for o in present:
                        if abs(o.ri - nb.ri) <= 2.0 and o.en not in REFERENCES:
                            mass[o.en] *= shrink
                changed = True
                break
        if not changed:
            break
    total = sum(mass.values())
    return {n: v * 100.0 / total for n, v in mass.items()}


def reference_problems(subs, kind, mass, model, exact):
    """Synthesises the sample's chromatogram as the recipe does, marks it as the program does,
    and returns, for each reference whose peak is lower than a peak next to it, the names of
    the substances under that higher neighbour (a neighbouring reference among them)."""
    by_name = {s.en: s for s in subs}
    sample = [s for s in workspace.SAMPLES if s[1] == kind][0]
    _, _, comment, drift, offset, curvature, seed = sample
    comp = [(by_name[n], v) for n, v in mass.items()]
    peaks = workspace.sample_peaks(comp, exact, model, drift, offset, curvature, seed)
    raw = hrm.synthesise(retention.RUN_SEC, [p for _, p in peaks], workspace.baseline, workspace.NOISE_COUNTS, seed)
    x = marking.reduce_signal(hrm.build(workspace.CODES, raw, comment), 3)
    found = marking.detect(x, workspace.MIN_PEAK_MV, hrm.FILTER_MS)
    step = 3 / hrm.ADC_HZ
    seen = {s.en: p.time / workspace.RAW_PER_SIGNAL_TIME for s, p in peaks}
    problems = {}
    for ref in REFERENCES:
        i = min(range(len(found)), key=lambda k: abs(found[k]["apex"] * step - seen[ref]))
        for j in (i - 1, i + 1):
            if 0 <= j < len(found) and found[j]["apex_level"] > found[i]["apex_level"]:
                lo, hi = found[j]["start"] * step, found[j]["end"] * step
                problems[ref] = [n for n, t in seen.items() if lo <= t <= hi]
    return problems


def settle_references(subs, kind, mass, model, exact):
    """Lowers the substances under a neighbour that outgrows a reference until every reference
    is a local maximum among the peaks the program marks."""
    for _ in range(12):
        problems = reference_problems(subs, kind, mass, model, exact)
        if not problems:
            return mass
        by_name = {s.en: s for s in subs}
        for ref, under in problems.items():
            others = [n for n in under if n not in REFERENCES]
            if not under:
                # The reference is too small to show a peak of its own.
                mass[ref] *= 1.3
            for n in others:
                mass[n] *= 0.6
            for n in under:
                if n in REFERENCES:
                    # Two references side by side: a peak between them lets both be maxima.
                    lo, hi = sorted((by_name[n].ri, by_name[ref].ri))
                    fits = [s for s in subs if lo + 3.0 <= s.ri <= hi - 3.0 and s.group != "X"]
                    inside = [s for s in fits if s.en in mass]
                    if inside:
                        for s in inside:
                            mass[s.en] *= 2.0
                    elif fits:
                        mass[fits[len(fits) // 2].en] = 0.15
                    else:
                        mass[ref] *= 1.3
        total = sum(mass.values())
        mass = {n: v * 100.0 / total for n, v in mass.items()}
    raise SystemExit("%s: references still not local maxima: %s" % (kind, ", ".join(problems)))


def write(path, subs, mass):
    order = {s.en: i for i, s in enumerate(subs)}
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["substance", "mass_pct"])
        for name in sorted(mass, key=lambda n: order[n]):
            w.writerow([name, "%.3f" % mass[name]])


def main():
    csv_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "library", "hydrocarbons.csv")
    subs, _ = library.build(csv_path)
    out = os.path.join(HERE, "compositions")
    os.makedirs(out, exist_ok=True)
    model = retention.Model()
    exact = {s.en: model.time_sec(s.ri) for s in subs}
    for kind, profile in PROFILES.items():
        mass = make_references_stand_out(subs, draft(subs, profile))
        write(os.path.join(out, kind + ".csv"), subs, settle_references(subs, kind, mass, model, exact))
    total = sum(STANDARD.values())
    write(os.path.join(out, "standard.csv"), subs, {n: v * 100.0 / total for n, v in STANDARD.items()})


if __name__ == "__main__":
    main()
