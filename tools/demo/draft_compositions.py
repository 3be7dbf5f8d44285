#!/usr/bin/env python3
"""Drafts the true compositions of the demonstration samples from profiles of group and
carbon-number contents. Run once by a maintainer; its output, compositions/*.csv, is then the
record of what each demonstration chromatogram holds, and the recipe reads only those files.

    tools/demo/draft_compositions.py [CSV [KIND...]]

The standard mixture, compositions/standard.csv, is kept as it stands: the library times and
the reference archive were taken from its chromatogram.
"""

import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ze6rdemo import hrm, library, retention, truth, workspace  # noqa: E402

# Substances that a sample of the kind is known to carry in large amounts: name -> % wt.
# 2,2,4-trimethylpentane is drafted at the share of its kind, but the library places it three
# index units after n-heptane, a reference that must stand above its neighbours: the settling
# below lowers it to what n-heptane's peak allows.
# Class contents (group, carbon number) -> % wt fill up the rest among the isomers, the likely
# ones first, down to traces. 1,2,4-trimethylbenzene is 2-4 % of a finished gasoline and about
# three times 1,3,5-trimethylbenzene; m-xylene about 2.3 times p-xylene, as catalytic reforming
# and cracking leave them.
PROFILES = {
    "straight-run": {
        "fixed": {"Cyclohexane": 2.2, "Methylcyclopentane": 2.8, "Methylcyclohexane": 5.0,
                  "Toluene": 2.2, "Benzene": 0.7, "Ethylbenzene": 0.45, "m-Xylene": 1.3,
                  "p-Xylene": 0.55, "o-Xylene": 0.7, "1,2,4-Trimethylbenzene": 0.8,
                  "1,3,5-Trimethylbenzene": 0.27, "n-Dodecane": 0.25},
        "classes": {
            ("P", 4): 0.8, ("P", 5): 6.5, ("P", 6): 8.0, ("P", 7): 7.5, ("P", 8): 5.5,
            ("P", 9): 3.8, ("P", 10): 2.0, ("P", 11): 0.7,
            ("I", 4): 0.4, ("I", 5): 5.0, ("I", 6): 7.0, ("I", 7): 6.5, ("I", 8): 5.5,
            ("I", 9): 4.5, ("I", 10): 2.5, ("I", 11): 0.6,
            ("N", 5): 1.0, ("N", 7): 3.0, ("N", 8): 5.5, ("N", 9): 3.5, ("N", 10): 1.2,
            ("A", 9): 1.0, ("A", 10): 0.6, ("A", 11): 0.2,
            ("O", 5): 0.1, ("O", 6): 0.15, ("O", 7): 0.1,
        },
    },
    "reformate": {
        "fixed": {"Toluene": 14.0, "m-Xylene": 7.8, "p-Xylene": 3.4, "o-Xylene": 4.4,
                  "Ethylbenzene": 2.8, "1,2,4-Trimethylbenzene": 5.2, "1,3,5-Trimethylbenzene": 1.7,
                  "Benzene": 0.9, "2,2,4-Trimethylpentane": 8.0, "2,3,4-Trimethylpentane": 2.5},
        "classes": {
            ("A", 9): 4.5, ("A", 10): 4.0, ("A", 11): 1.0, ("A", 12): 0.3,
            ("I", 4): 0.5, ("I", 5): 4.5, ("I", 6): 6.5, ("I", 7): 3.5, ("I", 8): 5.0, ("I", 9): 1.5,
            ("I", 10): 0.5,
            ("P", 4): 0.8, ("P", 5): 1.5, ("P", 6): 1.2, ("P", 7): 1.2, ("P", 8): 0.3,
            ("P", 9): 0.2, ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("N", 5): 0.3, ("N", 6): 0.8, ("N", 7): 1.0, ("N", 8): 0.6, ("N", 9): 0.3,
            ("O", 5): 0.4, ("O", 6): 0.5, ("O", 7): 0.3,
        },
    },
    "cracking": {
        "fixed": {"Toluene": 5.5, "m-Xylene": 4.2, "p-Xylene": 1.8, "o-Xylene": 2.2,
                  "Ethylbenzene": 1.2, "1,2,4-Trimethylbenzene": 3.0, "1,3,5-Trimethylbenzene": 1.0,
                  "Isopentane": 7.0, "2-Methyl-2-butene": 2.2, "trans-2-Pentene": 1.6,
                  "cis-2-Pentene": 0.9, "2-Methyl-1-butene": 1.4, "Benzene": 0.8},
        "classes": {
            ("O", 4): 1.2, ("O", 5): 3.0, ("O", 6): 6.0, ("O", 7): 5.0, ("O", 8): 3.0,
            ("O", 9): 0.8, ("O", 10): 0.4,
            ("I", 4): 0.8, ("I", 5): 1.5, ("I", 6): 6.0, ("I", 7): 3.0, ("I", 8): 4.0, ("I", 9): 2.0,
            ("I", 10): 0.8,
            ("A", 9): 3.5, ("A", 10): 3.0, ("A", 11): 0.8, ("A", 12): 0.2,
            ("P", 4): 0.8, ("P", 5): 1.2, ("P", 6): 0.9, ("P", 7): 0.9, ("P", 8): 0.4, ("P", 9): 0.3,
            ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("N", 5): 0.6, ("N", 6): 1.5, ("N", 7): 2.2, ("N", 8): 2.0, ("N", 9): 0.8,
        },
    },
    "isomerate": {
        "fixed": {"Isopentane": 14.0, "2,2-Dimethylbutane": 5.0, "2,3-Dimethylbutane": 2.5,
                  "2-Methylpentane": 6.0, "3-Methylpentane": 4.0, "Toluene": 8.5,
                  "m-Xylene": 4.0, "p-Xylene": 1.7, "o-Xylene": 2.2, "Ethylbenzene": 1.2,
                  "1,2,4-Trimethylbenzene": 2.8, "1,3,5-Trimethylbenzene": 0.95,
                  "2,2,4-Trimethylpentane": 4.0, "Benzene": 0.6},
        "classes": {
            ("I", 7): 3.5, ("I", 8): 2.5, ("I", 9): 1.2, ("I", 10): 0.4,
            ("P", 4): 0.6, ("P", 5): 2.5, ("P", 6): 1.5, ("P", 7): 1.4, ("P", 8): 0.4, ("P", 9): 0.3,
            ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("N", 5): 1.2, ("N", 6): 2.0, ("N", 7): 2.0, ("N", 8): 1.0, ("N", 9): 0.4,
            ("A", 9): 2.5, ("A", 10): 2.0, ("A", 11): 0.5,
            ("O", 5): 1.2, ("O", 6): 1.5, ("O", 7): 1.0, ("O", 8): 0.5,
        },
    },
    "ethanol": {
        # 10 % by volume of ethanol (0.794 g/cm3) in a gasoline of about 0.745 g/cm3, among what
        # the peak table counts (up to n-dodecane).
        "fixed": {"Ethanol": 9.7, "Toluene": 10.0, "Isopentane": 7.5, "m-Xylene": 4.4,
                  "p-Xylene": 1.9, "o-Xylene": 2.4, "Ethylbenzene": 1.3,
                  "1,2,4-Trimethylbenzene": 3.2, "1,3,5-Trimethylbenzene": 1.05,
                  "2,2,4-Trimethylpentane": 6.0, "Benzene": 0.7},
        "classes": {
            ("I", 4): 0.5, ("I", 5): 1.0, ("I", 6): 5.0, ("I", 7): 2.5, ("I", 8): 3.5, ("I", 9): 1.2,
            ("I", 10): 0.4,
            ("P", 4): 0.8, ("P", 5): 1.5, ("P", 6): 1.0, ("P", 7): 1.4, ("P", 8): 0.4, ("P", 9): 0.3,
            ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("A", 9): 3.0, ("A", 10): 2.5, ("A", 11): 0.6,
            ("O", 5): 1.8, ("O", 6): 2.5, ("O", 7): 2.0, ("O", 8): 1.0,
            ("N", 5): 0.6, ("N", 6): 1.8, ("N", 7): 1.8, ("N", 8): 1.0, ("N", 9): 0.4,
        },
    },
    "mtbe": {
        "fixed": {"MTBE": 11.0, "Toluene": 10.5, "Isopentane": 7.0, "m-Xylene": 4.6,
                  "p-Xylene": 2.0, "o-Xylene": 2.5, "Ethylbenzene": 1.4,
                  "1,2,4-Trimethylbenzene": 3.5, "1,3,5-Trimethylbenzene": 1.15,
                  "2,2,4-Trimethylpentane": 6.0, "Benzene": 0.6},
        "classes": {
            ("I", 4): 0.5, ("I", 5): 1.0, ("I", 6): 5.5, ("I", 7): 3.0, ("I", 8): 3.5, ("I", 9): 1.2,
            ("I", 10): 0.4,
            ("P", 4): 0.8, ("P", 5): 1.5, ("P", 6): 1.0, ("P", 7): 1.4, ("P", 8): 0.4, ("P", 9): 0.3,
            ("P", 10): 0.2, ("P", 11): 0.15, ("P", 12): 0.1,
            ("A", 9): 3.0, ("A", 10): 2.5, ("A", 11): 0.6,
            ("O", 5): 1.8, ("O", 6): 2.3, ("O", 7): 1.8, ("O", 8): 1.0,
            ("N", 5): 0.5, ("N", 6): 1.6, ("N", 7): 1.7, ("N", 8): 1.0, ("N", 9): 0.4,
        },
    },
}

# Isomers that gasolines hold only in traces, whatever their class content.
CAP_PCT = {"Neopentane": 0.1, "2,2,3,3-Tetramethylbutane": 0.05, "1,3-Cyclopentadiene": 0.1}

# The smallest share drafted: a trace of it still stands above Up min at the end of the run.
MIN_PCT = 0.012
# No substance is drafted within this many index units of a reference, so that every reference
# keeps a peak of its own.
REF_GAP = 1.5
# Peaks the program should mark on each gasoline: dense as a real one, clear of its limit of 255.
TARGET_PEAKS = (150, 235)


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


def draft(subs, profile, decay):
    """The composition of a profile: the fixed substances, then each class content shared
    among its isomers with weights decay^rank; shares below MIN_PCT go to the larger ones."""
    by_name = {s.en: s for s in subs}
    refs = [by_name[n] for n in REFERENCES]
    mass = {}
    for name, pct in profile["fixed"].items():
        if name not in by_name:
            raise SystemExit("unknown substance %s" % name)
        mass[name] = pct
    for (group, carbon), pct in profile["classes"].items():
        members = [s for s in _class_members(subs, group, carbon) if s.en not in mass
                   and (s.en in REFERENCES or all(abs(s.ri - r.ri) >= REF_GAP for r in refs))]
        weights = [decay ** i for i in range(len(members))]
        total = sum(weights)
        kept = [(s, w) for s, w in zip(members, weights) if pct * w / total >= MIN_PCT]
        if not kept:
            kept = [(members[0], 1.0)]
        kept_total = sum(w for _, w in kept)
        for s, w in kept:
            mass[s.en] = min(pct * w / kept_total, CAP_PCT.get(s.en, 100.0))
    # The fixed substances keep their shares (the ethanol of an E10 blend is a matter of its
    # volume); the classes fill up the rest.
    fixed = sum(profile["fixed"].values())
    filled = sum(v for n, v in mass.items() if n not in profile["fixed"])
    for n in mass:
        if n not in profile["fixed"]:
            mass[n] *= (100.0 - fixed) / filled
    return normalised(mass)


def normalised(mass):
    """Shares adding up to 100, rounded as compositions/*.csv keeps them, so that the recipe
    synthesises exactly the chromatogram checked here."""
    total = sum(mass.values())
    return {n: round(v * 100.0 / total, 3) for n, v in mass.items()}


REFERENCES = workspace.REFERENCES


def synthesis(subs, kind, mass, column):
    """(marked peaks, substance -> marked peak number, substance -> seen time) of the sample
    as the recipe writes it and the program marks it."""
    by_name = {s.en: s for s in subs}
    _, _, comment, drift, offset, curvature, seed = [x for x in workspace.SAMPLES if x[1] == kind][0]
    # In the order of compositions/*.csv (the library's), as the recipe reads it: each substance
    # draws its retention jitter in turn.
    order = {s.en: i for i, s in enumerate(subs)}
    comp = [(by_name[n], mass[n]) for n in sorted(mass, key=lambda n: order[n])]
    model = retention.Model.shared()
    peaks = workspace.gasoline_peaks(comp, column, model, drift, offset, curvature, seed)
    wander = hrm.Drift(seed, workspace.WANDER_COUNTS, workspace.WANDER_TAUS_SEC,
                       workspace.SPIKE_EVERY_SEC, workspace.SPIKE_COUNTS)
    raw = hrm.synthesise(retention.RUN_SEC, [p for _, p in peaks], workspace.baseline,
                         workspace.NOISE_COUNTS, seed, wander)
    found, where = truth.clusters(peaks, hrm.build(workspace.CODES, raw, comment),
                                  workspace.MIN_PEAK_MV, hrm.FILTER_MS)
    return found, where


def problems_of(found, where, pp_times):
    """What keeps the program from placing every reference on its own peak: a reference sharing
    its peak, a reference lower than a neighbour, a reference that the nearest-peak search would
    miss. Returns (reference, kind, peak numbers of the culprits)."""
    step = 3 / hrm.ADC_HZ
    out = []
    level = [f["apex_level"] for f in found]
    n = len(found)

    def local_max(k):
        return all(level[k] >= level[j] for j in (k - 1, k + 1) if 0 <= j < n)
    main = where["Toluene"] - 1
    point = pp_times["Toluene"] / step
    scale = found[main]["apex"] / point
    taken = set()
    for ref in REFERENCES:
        k = where[ref] - 1
        if k < 0:
            out.append((ref, "unseen", []))
            continue
        shared = [name for name, w in where.items() if w == k + 1 and name != ref]
        if shared:
            out.append((ref, "shared", shared))
        lower = [j for j in (k - 1, k + 1) if 0 <= j < n and level[j] > level[k]]
        if lower:
            out.append((ref, "lower", lower))
        expected = pp_times[ref] / step * scale
        best = min((j for j in range(n) if j not in taken and (local_max(j) or j == n - 1)),
                   key=lambda j: (abs(found[j]["apex"] - expected), j))
        if best != k:
            out.append((ref, "missed", [best]))
        taken.add(best)
    return out


# The trace put between a reference and a higher neighbour: well above Up min, well below any
# reference.
FILL_PCT = 0.04


def fill_between(subs, mass, where, ref, j):
    """Adds FILL_PCT of a library substance eluting between reference ref and the marked peak
    j + 1 next to it, clear of both; False when none fits."""
    by_name = {s.en: s for s in subs}
    beside = [by_name[n].ri for n, w in where.items() if w == j + 1]
    if not beside:
        return False
    r = by_name[ref].ri
    nb = sum(beside) / len(beside)
    lo, hi = (r + REF_GAP, nb - 1.0) if r < nb else (nb + 1.0, r - REF_GAP)
    shadowed = {s.en for i, s in enumerate(subs) if i > 0 and abs(s.ri - subs[i - 1].ri) < 0.05}
    fits = [s for s in subs if lo <= s.ri <= hi and s.group != "X" and s.en not in mass
            and s.en not in shadowed and all(abs(s.ri - by_name[n].ri) >= 1.0 for n in mass)]
    if not fits:
        return False
    middle = (lo + hi) / 2.0
    chosen = min(fits, key=lambda s: (abs(s.ri - middle), s.en))
    mass[chosen.en] = FILL_PCT
    return True


def settle(subs, kind, mass, column, pp_times):
    """Lowers or removes what stands in the way of the references until the program places
    every one of them on its own peak. A reference lower than its neighbour first gets a trace
    of a library substance between the two (a real gasoline has one there nearly everywhere), so
    that the neighbour keeps its share; only where none fits does the neighbour shrink."""
    filled = set()
    for _ in range(30):
        found, where = synthesis(subs, kind, mass, column)
        problems = problems_of(found, where, pp_times)
        unseen = [n for n, w in where.items() if w == 0 and n not in REFERENCES]
        for n in unseen:
            del mass[n]
        if not problems and not unseen:
            return mass, found, where
        for ref, what, culprits in problems:
            if what == "unseen":
                mass[ref] = mass[ref] * 1.5
            elif what == "shared":
                for n in culprits:
                    mass.pop(n, None)
            else:
                for j in culprits:
                    if what == "lower" and (ref, j) not in filled and fill_between(subs, mass, where, ref, j):
                        filled.add((ref, j))
                        continue
                    for n, w in list(where.items()):
                        if w == j + 1 and n not in REFERENCES and n in mass:
                            mass[n] *= 0.8
                    if any(where[r] == j + 1 for r in REFERENCES):
                        mass[ref] *= 1.3
        mass = normalised(mass)
    raise SystemExit("%s: references still in trouble: %s" % (kind, problems))


def draft_kind(subs, kind, profile, column, pp_times):
    """The densest decay that keeps the marked peaks within TARGET_PEAKS."""
    for decay in (0.97, 0.93, 0.89, 0.85, 0.81, 0.77, 0.73, 0.69, 0.65):
        mass, found, where = settle(subs, kind, draft(subs, profile, decay), column, pp_times)
        print("%s: decay %.2f, %d substances, %d peaks marked" % (kind, decay, len(mass), len(found)))
        if len(found) <= TARGET_PEAKS[1]:
            if len(found) < TARGET_PEAKS[0]:
                print("%s: fewer peaks than %d" % (kind, TARGET_PEAKS[0]))
            return mass
    raise SystemExit("%s: too many peaks" % kind)


def write(path, subs, mass):
    order = {s.en: i for i, s in enumerate(subs)}
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["substance", "mass_pct"])
        for name in sorted(mass, key=lambda n: order[n]):
            w.writerow([name, "%.3f" % mass[name]])


def main():
    csv_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "library", "hydrocarbons.csv")
    kinds = sys.argv[2:] or list(PROFILES)
    subs, _ = library.build(csv_path)
    out = os.path.join(HERE, "compositions")
    os.makedirs(out, exist_ok=True)
    model = retention.Model.shared()
    exact = {s.en: model.time_sec(s.ri) for s in subs}
    column = workspace.column_times(subs, model, exact)
    # The reference times of the archive: those the program finds on the standard.
    by_name = {s.en: s for s in subs}
    std = workspace.read_composition(os.path.join(out, "standard.csv"), by_name)
    sample = [x for x in workspace.SAMPLES if x[0] == workspace.STANDARD_SAMPLE][0]
    _, _, comment, drift, offset, curvature, seed = sample
    peaks = workspace.sample_peaks(std, exact, model, drift, offset, curvature, seed)
    raw = hrm.synthesise(retention.RUN_SEC, [p for _, p in peaks], workspace.baseline, workspace.NOISE_COUNTS, seed)
    pp, _ = workspace.pp_lines(peaks, hrm.build(workspace.CODES, raw, comment))
    pp_times = {line[46:].split(" ")[0]: float(line[4:11]) for line in pp[1:]}
    for kind in kinds:
        write(os.path.join(out, kind + ".csv"), subs, draft_kind(subs, kind, PROFILES[kind], column, pp_times))


if __name__ == "__main__":
    main()
