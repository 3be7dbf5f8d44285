"""The substance properties beside the library, SPACE/props.csv: what the fuel report needs and
piano.dat does not hold (the formula, the class that tells ethers from alcohols and n-paraffins
from isoparaffins, the density at 15 °C), keyed by the library names in both languages."""

import os
import re

from .library import DENSITY_PER_K

HEADER = ["english_name", "russian_name", "class", "carbon", "hydrogen", "oxygen",
          "molecular_weight", "density15", "density15_source"]

CLASS_OF_GROUP = {"P": "paraffin", "I": "isoparaffin", "O": "olefin", "N": "naphthene",
                  "A": "aromatic"}


def formula_atoms(formula):
    """(C, H, O) of a formula such as C5H12O; other elements are refused."""
    atoms = {"C": 0, "H": 0, "O": 0}
    for element, count in re.findall(r"([A-Z][a-z]?)(\d*)", formula):
        if element not in atoms:
            raise ValueError("formula %s: element %s is not C, H or O" % (formula, element))
        atoms[element] += int(count) if count else 1
    return atoms["C"], atoms["H"], atoms["O"]


def substance_class(s):
    """The class of a library substance; the library's group X holds both alcohols and ethers,
    which the fuel standards limit apart."""
    if s.group != "X":
        return CLASS_OF_GROUP[s.group]
    name = s.source_name.lower()
    if "ether" in name or "oxy" in name:
        return "ether"
    return "alcohol"


def density15(s):
    """Density at 15 °C and where it came from: measured at 15 °C, converted from another
    temperature with the library's slope, or the library's estimate from isomers converted."""
    d = s.row["density_g_cm3"]
    t = s.row["density_temp_c"]
    if d and t:
        if float(t) == 15.0:
            return float(d), "измерена"
        return round(float(d) + DENSITY_PER_K * (15.0 - float(t)), 4), "пересчёт с %g °C" % float(t)
    d20 = s.row["density20_g_cm3"]
    if d20:
        return round(float(d20) + DENSITY_PER_K * (15.0 - 20.0), 4), "пересчёт с 20 °C"
    return round(s.density + DENSITY_PER_K * (15.0 - 20.0), 4), "оценка по изомерам"


def _field(text):
    return '"%s"' % text.replace('"', '""') if any(c in text for c in ',"') else text


def lines(subs):
    out = [",".join(HEADER)]
    for s in subs:
        c, h, o = formula_atoms(s.row["formula"])
        if c != s.carbon:
            raise ValueError("%s: formula %s disagrees with carbon number %d" %
                             (s.en, s.row["formula"], s.carbon))
        d15, source = density15(s)
        out.append(",".join(_field(v) for v in [
            s.en, s.ru, substance_class(s), str(c), str(h), str(o), "%.3f" % s.mw, "%.4f" % d15,
            source]))
    return out


def write(path, subs):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines(subs)).encode("utf-8"))
