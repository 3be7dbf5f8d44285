"""The substance library built from the compound table: every substance from C1 to C13, its
two names, group and carbon number, retention index, response factor, molecular weight,
density at 20 °C, boiling point and research octane number. Every value the table lacks is
estimated here and recorded, so that the library README can list it."""

import csv
import statistics

from . import names

MAX_CARBON = 13

# Kovats indices of the alcohols on a methyl-silicone phase. Their boiling-point index would
# be far too late (hydrogen bonding), and the table leaves them empty. Rounded values of the
# usual order on non-polar columns: methanol elutes before the butanes, ethanol before
# neopentane, tert-butanol among the C5 olefins, the butanols among the C6 paraffins.
ALCOHOL_RI = {
    "Methanol": 380.0,
    "Ethanol": 445.0,
    "2-Propanol": 490.0,
    "2-Methyl-2-propanol": 520.0,
    "1-Propanol": 550.0,
    "2-Butanol": 590.0,
    "2-Methyl-1-propanol": 620.0,
    "2-Methyl-2-butanol": 628.0,
    "1-Butanol": 655.0,
}

# Effective carbon number contributions of Scanlon & Willis (J. Chromatogr. Sci. 23 (1985)
# 333-340) for the oxygen of an ether or alcohol, added to one per carbon atom.
ECN_OXYGEN = {"ether": -1.0, "primary": -0.6, "secondary": -0.75, "tertiary": -0.25}
OXYGENATE_KIND = {
    "Methanol": "primary", "Ethanol": "primary", "1-Propanol": "primary",
    "1-Butanol": "primary", "2-Methyl-1-propanol": "primary",
    "2-Propanol": "secondary", "2-Butanol": "secondary",
    "2-Methyl-2-propanol": "tertiary", "2-Methyl-2-butanol": "tertiary",
    "Methyl tert-butyl ether": "ether", "tert-Butyl ethyl ether": "ether",
    "Diisopropyl ether": "ether", "2-Methoxy-2-methylbutane": "ether",
    "2-Ethoxy-2-methylbutane": "ether",
}
HEPTANE_MW = 100.205

TIE_ORDER = "PINAXO"

# A hydrocarbon liquid loses about 0.00085 g/cm3 per kelvin near room temperature.
DENSITY_PER_K = -0.00085

# Methane has no isomer and no liquid density at 20 °C; the library carries its liquid
# density at the normal boiling point, as the table does for the other gases.
METHANE_DENSITY = 0.4224

# n-Paraffins lose about 25 octane units per carbon atom from n-pentane to n-heptane (61.7,
# 24.8, 0); the estimates continue that line and hold its value from -50 on.
NPARAFFIN_RON_STEP = -25.0
NPARAFFIN_RON_FLOOR = -50.0


class Substance:
    def __init__(self, row):
        self.row = row
        self.source_name = row["english_name"]
        self.group = row["group"]
        self.carbon = int(row["carbon_number"])
        self.mw = float(row["molecular_weight"])
        self.en = names.english_name(row)
        self.ru = names.russian_name(row)
        self.ri = None
        self.rrf = None
        self.density = None
        self.tb = None
        self.ron = None
        self.ri_estimated = row["ri_estimated"] == "1"


def _num(text):
    text = (text or "").strip()
    return float(text) if text else None


def _tb_index(tb, alkanes):
    """The boiling-point index of the table's own method: between the bracketing n-alkanes,
    linear in the boiling point; beyond the ends the end segment is extended."""
    pts = sorted(alkanes.items())
    for (n1, t1), (n2, t2) in zip(pts, pts[1:]):
        if tb <= t2 or (n2, t2) == pts[-1]:
            if tb < t1 and (n1, t1) != pts[0]:
                continue
            return 100.0 * (n1 + (tb - t1) / (t2 - t1) * (n2 - n1))
    raise ValueError("no n-alkane bracket for %s" % tb)


def _closest(subject, pool, attr, count=3):
    """Median of attr over the (at most) count members of pool with the nearest boiling
    point."""
    with_value = [s for s in pool if getattr(s, attr) is not None and s is not subject]
    if not with_value:
        return None, []
    key = (lambda s: (abs(s.tb - subject.tb), s.en)) if subject.tb is not None else (lambda s: s.en)
    chosen = sorted(with_value, key=key)[:count]
    return statistics.median(getattr(s, attr) for s in chosen), chosen


def _from_isomers(s, subs, attr):
    """The value of the closest isomers (same group and carbon number); when none has one, of
    the substances of the same group nearest in carbon number."""
    value, chosen = _closest(s, [o for o in subs if o.group == s.group and o.carbon == s.carbon], attr)
    if value is not None:
        return value, "изомеры: " + ", ".join(c.en for c in chosen)
    for d in range(1, MAX_CARBON):
        pool = [o for o in subs if o.group == s.group and 0 < abs(o.carbon - s.carbon) <= d]
        value, chosen = _closest(s, pool, attr)
        if value is not None:
            return value, "группа %s, C%d±%d: " % (s.group, s.carbon, d) + ", ".join(c.en for c in chosen)
    raise ValueError("%s: no neighbour to estimate %s from" % (s.en, attr))


def build(csv_path):
    """(substances in increasing retention index, estimates) where estimates is a list of
    (substance, field, value, how)."""
    with open(csv_path, encoding="utf-8", newline="") as f:
        rows = [r for r in csv.DictReader(f) if int(r["carbon_number"]) <= MAX_CARBON]
    subs = [Substance(r) for r in rows]
    estimates = []

    alkanes = {}
    for s in subs:
        tb = _num(s.row["boiling_point_c"])
        s.tb = tb
        if s.group == "P" and tb is not None:
            alkanes[s.carbon] = tb

    def same_class(s):
        return [o for o in subs if o.group == s.group and o.carbon == s.carbon]

    # Boiling point: the median of the isomers of the same group and carbon number.
    for s in subs:
        if s.tb is None:
            pool = [o for o in same_class(s) if o.tb is not None]
            s.tb = round(statistics.median(o.tb for o in pool), 1)
            estimates.append((s, "t° кип", s.tb, "медиана %d изомеров той же группы" % len(pool)))

    for s in subs:
        d20 = _num(s.row["density20_g_cm3"])
        d = _num(s.row["density_g_cm3"])
        dt = _num(s.row["density_temp_c"])
        if d20 is not None:
            s.density = d20
        elif d is not None and dt is not None:
            s.density = round(d + DENSITY_PER_K * (20.0 - dt), 4)
            estimates.append((s, "плотность", s.density, "пересчёт с %g °C (%.4f)" % (dt, d)))
    for s in subs:
        if s.density is None:
            if s.source_name == "Methane":
                s.density = METHANE_DENSITY
                estimates.append((s, "плотность", s.density, "жидкость при температуре кипения"))
                continue
            value, how = _from_isomers(s, subs, "density")
            s.density = round(value, 4)
            estimates.append((s, "плотность", s.density, how))

    for s in subs:
        s.ron = _num(s.row["ron"])
    for s in subs:
        if s.ron is None:
            if s.group == "P":
                est = 61.7 + NPARAFFIN_RON_STEP * (s.carbon - 5) if s.carbon >= 5 else None
                if est is None:
                    value, chosen = _closest(s, [o for o in subs if o.group == "P" and o.carbon <= 4], "ron")
                    est = value
                s.ron = round(max(est, NPARAFFIN_RON_FLOOR))
                estimates.append((s, "окт. число", s.ron, "продолжение ряда н-парафинов C5-C7"))
                continue
            value, how = _from_isomers(s, subs, "ron")
            s.ron = round(value, 1)
            estimates.append((s, "окт. число", s.ron, how))

    for s in subs:
        ri = _num(s.row["retention_index"])
        if ri is None:
            if s.source_name in ALCOHOL_RI:
                ri = ALCOHOL_RI[s.source_name]
                estimates.append((s, "индекс", ri, "спирт на метилсиликоновой фазе"))
            else:
                ri = round(_tb_index(s.tb, alkanes), 1)
                estimates.append((s, "индекс", ri, "индекс по оценённой температуре кипения"))
            s.ri_estimated = True
        s.ri = ri

    for s in subs:
        rrf = _num(s.row["fid_rrf_theor"])
        if rrf is None:
            kind = OXYGENATE_KIND[s.source_name]
            ecn = s.carbon + ECN_OXYGEN[kind]
            rrf = (s.mw / ecn) / (HEPTANE_MW / 7.0)
            estimates.append((s, "чувств.", round(rrf, 3),
                              "ЭУЧ %.2f (кислород: %s)" % (ecn, {"ether": "эфир", "primary": "первичный спирт",
                                                                   "secondary": "вторичный спирт",
                                                                   "tertiary": "третичный спирт"}[kind])))
        s.rrf = rrf

    # Substances of equal index: the one a gasoline is likelier to hold comes first, since
    # identification takes the first of equally near library lines.
    subs.sort(key=lambda s: (s.ri, TIE_ORDER.index(s.group), s.tb, s.en))
    names.check_names([s.en for s in subs], "English")
    names.check_names([s.ru for s in subs], "Russian")
    for s in subs:
        if s.density <= 0 or s.rrf <= 0:
            raise ValueError("%s: density and response factor must be positive" % s.en)
    return subs, estimates
