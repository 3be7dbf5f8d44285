"""The record of what a demonstration gasoline holds, as far as its peak table can tell it: every
substance of its composition with the peak the program marks it under. Substances under one
marked peak form a cluster (the column does not separate them, so one name and one area stand
for all of them); what elutes after the last reference peak leaves the table and is counted out.
The shares are renormalised over the counted substances, by mass, by volume at 15 °C and as
oxygen, so that they can be set beside the report of the file directly.

    cluster,substance,class,carbon,mass_pct,volume_pct,oxygen_pct,overloaded,seen_min

cluster is the number of the marked peak (1-based) the substance's apex falls in, 0 when it
falls in none; mass_pct, volume_pct and oxygen_pct are blank for a substance counted out;
overloaded is 1 for a substance whose band is past the column's capacity (its peak fronts)."""

import os

from . import hrm, marking, props

OXYGEN = 15.999


def clusters(peaks, hrm_bytes, min_peak_mv, filter_ms, decimation=3):
    """(marked peaks, {substance name: peak number or 0}) for the synthesised peaks."""
    x = marking.reduce_signal(hrm_bytes, decimation)
    found = marking.detect(x, min_peak_mv, filter_ms)
    step = decimation / hrm.ADC_HZ
    where = {}
    for s, p in peaks:
        seen = p.time / RAW_PER_SIGNAL_TIME / step
        where[s.en] = 0
        for i, f in enumerate(found):
            if f["start"] <= seen <= f["end"]:
                where[s.en] = i + 1
                break
    return found, where


RAW_PER_SIGNAL_TIME = 1.0 / (1.0 - 2.0 / 2048.0)


def lines(comp, peaks, where, last_counted_peak, overloaded):
    seen_min = {s.en: p.time / RAW_PER_SIGNAL_TIME / 60.0 for s, p in peaks}
    counted = [(s, pct) for s, pct in comp if 0 < where[s.en] <= last_counted_peak]
    mass = sum(pct for _, pct in counted)
    volume = sum(pct / props.density15(s)[0] for s, pct in counted)
    out = ["cluster,substance,class,carbon,mass_pct,volume_pct,oxygen_pct,overloaded,seen_min"]
    counted_names = {s.en for s, _ in counted}
    for s, pct in sorted(comp, key=lambda sp: seen_min[sp[0].en]):
        c, h, o = props.formula_atoms(s.row["formula"])
        fields = [str(where[s.en]), _quoted(s.en), props.substance_class(s), str(c)]
        if s.en in counted_names:
            m = pct * 100.0 / mass
            v = pct / props.density15(s)[0] * 100.0 / volume
            ox = m * OXYGEN * o / s.mw
            fields += ["%.4f" % m, "%.4f" % v, "%.4f" % ox]
        else:
            fields += ["", "", ""]
        fields.append("1" if s.en in overloaded else "0")
        fields.append("%.3f" % seen_min[s.en])
        out.append(",".join(fields))
    return out


def _quoted(text):
    return '"%s"' % text if "," in text else text


def write(path, text_lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\n" for line in text_lines).encode("utf-8"))
