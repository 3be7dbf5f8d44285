"""Writes the shipped data of the program directory: the library piano.dat with its standard,
stt and the reference archive pp, the octane bins "oktan", the settings and the default method,
the samples tabl.obr, a results theme, the picture counter and the demonstration
chromatograms."""

import csv
import math
import os

from . import fmt, hrm, marking, props, retention, truth
from .fmt import fmt_f, fmt_i, fmt_e, fmt_real23, write_lines

# Recording conditions of the demonstration chromatograms (dictionary line numbers of SPACE).
CODES = {
    "detector": 1, "gas": 1, "column": 1, "temp": 1, "sm": 1, "range": 0,
    # rows 5..10: injector 250 °C, detector 300 °C, 2 ml/min, 310 kPa, split 1:150, 1 µl
    "passport": (250, 300, 2, 310, 150, 1),
    "factor_word": 0,  # 1000 ln(1.0)
}

METHOD_NAME = "PIONA100"
MAIN_REFERENCE_RU = "Толуол"
MIN_PEAK_MV = 0.3
TOLERANCE_PCT = 0.5
DATA_FOLDER = "DEMO"

# References of the demonstration standard: the n-paraffins C5 to C12 and the strong
# aromatics, all present in every demonstration sample.
REFERENCES = ["n-Pentane", "n-Hexane", "Benzene", "n-Heptane", "Toluene", "n-Octane",
              "Ethylbenzene", "o-Xylene", "n-Nonane", "1,2,4-Trimethylbenzene", "n-Decane",
              "n-Undecane", "n-Dodecane"]

# (file, composition, comment, proportional drift, offset s, curvature s at 100 min, seed)
SAMPLES = [
    ("H1a.hrm", "standard", "Стандартная смесь ПИОНА, калибровка колонки 100 м", 0.0010, 0.3, 0.10, 11),
    ("H2a.hrm", "straight-run", "Прямогонный бензин 62-180 °C, установка АВТ-2", 0.0025, 0.8, 0.20, 12),
    ("H3a.hrm", "reformate", "Высокооктановый компонент: риформат и алкилат", -0.0030, -0.5, -0.15, 13),
    ("H4a.hrm", "cracking", "Бензин каталитического крекинга, установка ФКК", 0.0040, 1.2, 0.25, 14),
    ("H5a.hrm", "isomerate", "Бензин АИ-92 с изомеризатом", -0.0015, 0.4, -0.10, 15),
    ("H6a.hrm", "ethanol", "Бензин АИ-95 с этанолом (10 %)", 0.0030, -0.8, 0.15, 16),
    ("H7a.hrm", "mtbe", "Бензин АИ-95 с МТБЭ", -0.0035, 0.6, -0.20, 17),
]
STANDARD_SAMPLE = "H1a.hrm"

# The loader forms 682 samples of 3 words from every 2048-word block and leaves 2 words out, so
# the signal's time runs 2/2048 slower than the acquisition's; peaks are placed in acquisition
# time where the program will see them at the intended signal time.
RAW_PER_SIGNAL_TIME = 1.0 / (1.0 - 2.0 / 2048.0)

MAX_HEIGHT_COUNTS = 26000.0
NOISE_COUNTS = 0.6


def standard_key():
    """The standard key of the demonstration chromatograms, as the program composes it from
    their headers."""
    key = "#" + fmt_i(CODES["detector"], 2) + fmt_i(CODES["gas"], 2) + fmt_i(CODES["column"], 3)
    key += fmt_i(CODES["temp"], 4)
    key += "".join(fmt_i(n, 4)[:4] for n in CODES["passport"])
    key += "   0" + "   0" + fmt_i(CODES["sm"], 4)
    key += fmt_e(math.exp(CODES["factor_word"] / 1000.0), 10) + " 4" + fmt_i(CODES["range"], 2)
    assert len(key) == 62
    return key


def read_composition(path, by_name):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    comp = []
    seen = set()
    for r in rows:
        name = r["substance"]
        if name not in by_name:
            raise ValueError("%s: substance %s is not in the library" % (path, name))
        # A substance listed twice would give its peak twice the area and the truth record two
        # lines for one peak.
        if name in seen:
            raise ValueError("%s: substance %s is listed twice" % (path, name))
        seen.add(name)
        comp.append((by_name[name], float(r["mass_pct"])))
    return comp


def library_lines(subs, times, standard_names):
    lines = [standard_key(), "-" * 64]
    for s in subs:
        line = s.en.ljust(32) + s.ru.ljust(32) + (s.group + str(s.carbon)).ljust(3)
        line += fmt_f(s.ri, 10, 2) + fmt_f(s.rrf, 6, 3) + fmt_f(s.mw, 10, 3)
        line += fmt_f(s.density, 8, 4) + fmt_f(s.tb, 9, 2) + fmt_f(s.ron, 5, 0)
        line += ("*" if s.en in standard_names else " ") + fmt_f(times[s.en], 7, 1)
        assert len(line) == 123, line
        lines.append(line)
    return lines


def peak_shape(s, t, model):
    sigma = model.width_sec(t)
    tail = 0.2
    if s.group == "X":
        tail = 1.5 if "ol" in s.en.lower() else 0.4
    elif s.group == "A":
        tail = 0.3
    return sigma, sigma * (1.0 + tail)


def sample_peaks(comp, times, model, drift, offset, curvature, seed):
    """Peaks of the standard mixture with the true composition comp ((substance, % wt)): the
    area of a peak is its mass share divided by the response factor, so that the program's
    weighted area share gives the mass share back. The highest peak is MAX_HEIGHT_COUNTS."""
    rng = hrm.Noise(seed * 7919)
    raw = []
    for s, pct in comp:
        t = _seen_time(times[s.en], drift, offset, curvature, rng)
        left, right = peak_shape(s, t, model)
        area = pct / s.rrf
        raw.append((s, t * RAW_PER_SIGNAL_TIME, area, left, right))
    heights = [a / hrm.Peak.area_factor(l, r) for _, _, a, l, r in raw]
    scale = MAX_HEIGHT_COUNTS / max(heights)
    peaks = []
    for (s, t, a, l, r), h in zip(raw, heights):
        height = h * scale
        if height > 12000.0:
            # An overloaded peak tails more; the area stays that of its mass.
            r *= 1.0 + 0.3 * (height - 12000.0) / 14000.0
            height = a * scale / hrm.Peak.area_factor(l, r)
        peaks.append((s, hrm.Peak(t, height, l, r)))
    return peaks


def _seen_time(t_lib, drift, offset, curvature, rng):
    u = t_lib / 6000.0
    return t_lib * (1.0 + drift) + offset + curvature * u * u + 0.08 * (rng.uniform() - 0.5)


# The gasolines. A split injection of a whole gasoline puts its main components near the
# column's capacity: AREA_PER_PCT sets the counts·s of 1 % wt at response factor 1, so that a
# trace of about 0.01 % still stands above Up min while toluene overloads.
AREA_PER_PCT = 20000.0
# Above CAPACITY_COUNTS the stationary phase saturates: the height creeps towards
# SATURATED_COUNTS and the front stretches (an overloaded methyl-silicone column fronts), the
# back keeps its width and the area stays that of the mass.
CAPACITY_COUNTS = 12000.0
SATURATED_COUNTS = 24000.0
# Noise of the gasolines beside the white part: a wander of about 2.5 counts from slow processes
# of 3 s to 4 min, and a spike of up to 12 counts every few minutes.
WANDER_COUNTS = 2.5
WANDER_TAUS_SEC = (3.0, 25.0, 240.0)
SPIKE_EVERY_SEC = 170.0
SPIKE_COUNTS = 12.0


def gasoline_peaks(comp, times, model, drift, offset, curvature, seed):
    """Peaks of a gasoline with the true composition comp: area = mass share / response factor
    x AREA_PER_PCT. Substances that leave the column together load it together: past its
    capacity their common band fronts, and each keeps its share of the band's area."""
    rng = hrm.Noise(seed * 7919)
    placed = []
    for s, pct in comp:
        t = _seen_time(times[s.en], drift, offset, curvature, rng) * RAW_PER_SIGNAL_TIME
        placed.append((s, t, pct / s.rrf * AREA_PER_PCT))
    order = sorted(range(len(placed)), key=lambda i: placed[i][1])
    bands = []
    for i in order:
        t = placed[i][1]
        if bands and t - placed[bands[-1][-1]][1] < CO_ELUTION_SIGMAS * model.width_sec(t):
            bands[-1].append(i)
        else:
            bands.append([i])
    peaks = [None] * len(placed)
    for band in bands:
        area = sum(placed[i][2] for i in band)
        s0, t0, _ = max((placed[i] for i in band), key=lambda x: x[2])
        left, right = peak_shape(s0, t0, model)
        height = area / hrm.Peak.area_factor(left, right)
        if height > CAPACITY_COUNTS:
            room = SATURATED_COUNTS - CAPACITY_COUNTS
            height = CAPACITY_COUNTS + room * (1.0 - math.exp(-(height - CAPACITY_COUNTS) / room))
            left = area / (height * math.sqrt(math.pi / 2.0)) - right
        for i in band:
            s, t, a = placed[i]
            peaks[i] = (s, hrm.Peak(t, height * a / area, left, right))
    return peaks


def overloaded_substances(peaks):
    """The substances of the bands past the column's capacity: their peaks front."""
    return {s.en for s, p in peaks if p.left > p.right}


# Substances closer than this many peak sigmas leave the column as one band.
CO_ELUTION_SIGMAS = 0.5


# The program marks at most 255 peaks; a gasoline stays clear of that, its noise peaks included.
MAX_MARKED_PEAKS = 250


def column_times(subs, model, library_times):
    """Elution times on the demonstration column: the library's, except where the column's
    index differs from the library's."""
    times = dict(library_times)
    for s in subs:
        ri = retention.column_index(s.en, s.ri)
        if ri != s.ri:
            times[s.en] = model.time_sec(ri)
    return times


def unresolved_pairs(peaks):
    """Neighbouring peaks whose resolution, 2 (t2 - t1) / (w1 + w2) with the base widths of
    their facing halves, is below 1."""
    order = sorted((p for _, p in peaks), key=lambda p: p.time)
    pairs = []
    for a, b in zip(order, order[1:]):
        if 2.0 * (b.time - a.time) / (2.0 * (a.left + a.right) + 2.0 * (b.left + b.right)) < 1.0:
            pairs.append((a, b))
    return pairs


def baseline(t):
    temp = retention.temperature_c(t)
    bleed = 260.0 * ((temp - retention.INITIAL_C) / (retention.FINAL_C - retention.INITIAL_C)) ** 1.5
    return 400.0 + bleed + 12.0 * math.sin(2.0 * math.pi * t / 1700.0)


def counts_to_mv(c):
    return c * 10000.0 / 2 ** 21


def pp_lines(standard_peaks, hrm_bytes):
    """The reference section of the demonstration standard as the program writes it after the
    peak table of the standard chromatogram: each reference on the peak the program marks for
    it, with that peak's number, apex time, kind, height and the informational ratios to its
    neighbours."""
    x = marking.reduce_signal(hrm_bytes, 3)
    found = marking.detect(x, MIN_PEAK_MV, hrm.FILTER_MS)
    step = 3 / hrm.ADC_HZ
    heights = [counts_to_mv(max(x[p["apex"]] - x[p["start"]], x[p["apex"]] - x[p["end"]])) for p in found]
    lines = [standard_key()]
    numbers = {}
    for s, peak in standard_peaks:
        if s.en not in REFERENCES:
            continue
        seen_at = peak.time / RAW_PER_SIGNAL_TIME
        no = min(range(len(found)), key=lambda i: abs(found[i]["apex"] * step - seen_at))
        if abs(found[no]["apex"] * step - seen_at) > 1.0 or no in numbers.values():
            raise ValueError("the standard chromatogram shows no separate peak of %s" % s.en)
        numbers[s.en] = no
    for s, _ in sorted(standard_peaks, key=lambda sp: sp[1].time):
        if s.en not in numbers:
            continue
        i = numbers[s.en]
        p = found[i]
        h = heights[i]
        line = fmt_i(i + 1, 4) + fmt_f(p["apex"] * step, 7, 1) + " " + p["kind"] + " "
        line += fmt_f(h, 7, 3) if h <= 1000 else fmt_e(h, 7)
        line += fmt_f(h / heights[i - 1], 9, 3) if i > 0 else " " * 9
        last = i + 1 == len(found)
        line += " " * 9 if last else fmt_f(h / heights[i + 1], 9, 3)
        if last or i == 0:
            line += " " * 6
        else:
            line += fmt_f((p["apex"] - found[i - 1]["apex"]) / (found[i + 1]["apex"] - found[i - 1]["apex"]), 6, 3)
        line += " " + s.en + " " + s.ru
        lines.append(line)
    return lines, {name: no + 1 for name, no in numbers.items()}


# Weight, in % wt, of a library substance that no demonstration composition holds: small
# beside any real component, yet it keeps a value in a bin that none of them reaches.
ABSENT_WEIGHT = 0.001


def oktan_lines(subs, comps):
    """31 bins of retention index; each coefficient is the research octane number of the bin's
    substances weighted by their mean content in the demonstration compositions, / 100, so
    that a bin stands for the substances a gasoline actually holds there."""
    content = {}
    for comp in comps.values():
        for s, pct in comp:
            content[s.en] = content.get(s.en, 0.0) + pct / len(comps)
    n = len(subs)
    lines = ["Октановые коэффициенты по интервалам индекса удерживания",
             "  Интерв  Индекс Коэфф"]
    start = 0
    for k in range(1, 32):
        end = n if k == 31 else max(int(round(k * n / 31.0)), start + 1)
        # A bound between two substances of equal index could not separate them.
        while end < n and subs[end - 1].ri == subs[end].ri:
            end += 1
        members = subs[start:end]
        if k == 31:
            bound = 9999.0
        else:
            bound = round((subs[end - 1].ri + subs[end].ri) / 2.0, 1)
        weights = [max(content.get(s.en, 0.0), ABSENT_WEIGHT) for s in members]
        coef = sum(w * s.ron for w, s in zip(weights, members)) / sum(weights) / 100.0
        label = fmt_i(k, 3) + " C" + str(members[0].carbon).ljust(3)
        lines.append(label.ljust(8)[:8] + fmt_f(bound, 8, 1) + fmt_f(coef, 6, 3))
        start = end
    return lines


def group_table(comp):
    """% wt per group (1..6) and carbon number (2..15)."""
    order = "PIANOX"
    table = [[0.0] * 16 for _ in range(7)]
    for s, pct in comp:
        if 2 <= s.carbon <= 15:
            table[order.index(s.group) + 1][s.carbon] += pct
    return table


def cell(x):
    return fmt_f(x, 7, 3)[1:]


def obr_lines(samples):
    lines = []
    for comment, comp in samples:
        lines.append("@" + comment)
        table = group_table(comp)
        for g in range(1, 7):
            lines.append("".join(" " + cell(table[g][c]) for c in range(2, 16)))
    return lines


def theme_lines(base_comp):
    """A year of monthly analyses of one gasoline: its group totals with a slow fall of the
    aromatics, a winter rise of the light isoparaffins and a little scatter."""
    table = group_table(base_comp)
    totals = [sum(table[g][2:16]) for g in range(7)]
    names = ["парафины", "изопарафины", "ароматические", "нафтены", "олефины", "спирты", "C6"]
    c6 = sum(table[g][6] for g in range(1, 7))
    rng = hrm.Noise(2026)
    lines = ["0", "m", fmt_f(0.0, 5, 1)] + names + ["-" * 19]
    for month in range(1, 13):
        season = math.cos(2.0 * math.pi * (month - 1) / 12.0)
        values = [
            totals[1] * (1.0 + 0.02 * (rng.uniform() - 0.5)),
            totals[2] * (1.0 + 0.04 * season + 0.02 * (rng.uniform() - 0.5)),
            totals[3] * (1.0 - 0.012 * (month - 1) + 0.015 * (rng.uniform() - 0.5)),
            totals[4] * (1.0 + 0.03 * (rng.uniform() - 0.5)),
            totals[5] * (1.0 + 0.05 * (rng.uniform() - 0.5)),
            totals[6] * (1.0 + 0.03 * (rng.uniform() - 0.5)),
            c6 * (1.0 + 0.03 * season + 0.02 * (rng.uniform() - 0.5)),
        ]
        row = fmt_i(100 + month, 5) + " " + "15.%02d.2026" % month + " 12:00"
        row += "".join(" " + fmt_f(v, 7, 3) for v in values)
        lines.append(row)
    return lines


def settings_lines(main_peak):
    method = method_lines(main_peak)
    peak = str(main_peak)
    return method + [DATA_FOLDER, peak, peak, METHOD_NAME, peak, peak, peak,
                     "H2a.hrm", "1", "Rus", "0"]


def method_lines(main_peak):
    peak = str(main_peak)
    return [str(240), str(240), fmt_real23(TOLERANCE_PCT), "0", fmt_real23(MIN_PEAK_MV),
            fmt_real23(MIN_PEAK_MV), peak, peak, peak, MAIN_REFERENCE_RU]


def write_all(out, subs, compositions_dir, log):
    ws = os.path.join(out, "workspace")
    space = os.path.join(ws, "SPACE")
    by_name = {s.en: s for s in subs}
    model = retention.Model()
    exact = {s.en: model.time_sec(s.ri) for s in subs}
    times = {n: float(fmt_f(t, 7, 1)) for n, t in exact.items()}
    column = column_times(subs, model, exact)

    comps = {}
    for _, kind, *_ in SAMPLES:
        comps[kind] = read_composition(os.path.join(compositions_dir, kind + ".csv"), by_name)
    standard_names = {s.en for s, _ in comps["standard"]}
    for r in REFERENCES:
        for kind, comp in comps.items():
            if r not in {s.en for s, _ in comp}:
                raise ValueError("reference %s is missing from %s" % (r, kind))

    write_lines(os.path.join(ws, "piano.dat"), library_lines(subs, times, standard_names))
    props.write(os.path.join(space, "props.csv"), subs)

    peaks_of = {}
    bytes_of = {}
    for name, kind, comment, drift, offset, curvature, seed in SAMPLES:
        if name == STANDARD_SAMPLE:
            # The calibration standard keeps the recording its references and library times
            # were taken from.
            peaks = sample_peaks(comps[kind], exact, model, drift, offset, curvature, seed)
            raw = hrm.synthesise(retention.RUN_SEC, [p for _, p in peaks], baseline, NOISE_COUNTS, seed)
        else:
            peaks = gasoline_peaks(comps[kind], column, model, drift, offset, curvature, seed)
            wander = hrm.Drift(seed, WANDER_COUNTS, WANDER_TAUS_SEC, SPIKE_EVERY_SEC, SPIKE_COUNTS)
            raw = hrm.synthesise(retention.RUN_SEC, [p for _, p in peaks], baseline, NOISE_COUNTS, seed, wander)
        peaks_of[name] = peaks
        bytes_of[name] = hrm.build(CODES, raw, comment)
        fmt.write_bytes(os.path.join(ws, "DATA", DATA_FOLDER, name), bytes_of[name])
        low = min(p.height for _, p in peaks)
        text = "%s: %d substances, lowest peak %.2f mV, highest raw word %d" % (
            name, len(peaks), counts_to_mv(low), max(raw))
        if name != STANDARD_SAMPLE:
            found, where = truth.clusters(peaks, bytes_of[name], MIN_PEAK_MV, hrm.FILTER_MS)
            if len(found) > MAX_MARKED_PEAKS:
                raise ValueError("%s: %d peaks marked, more than %d" % (name, len(found), MAX_MARKED_PEAKS))
            last = where[REFERENCES[-1]]
            for r in REFERENCES:
                if [n for n, w in where.items() if w == where[r]] != [r]:
                    raise ValueError("%s: the peak of reference %s holds other substances" % (name, r))
            truth.write(os.path.join(out, "demo", name[:-4] + ".csv"),
                        truth.lines(comps[kind], peaks, where, last, overloaded_substances(peaks)))
            text += ", %d peaks marked, %d in the table, %d pairs under resolution 1" % (
                len(found), last, len(unresolved_pairs(peaks)))
        log(text)

    pp, numbers = pp_lines(peaks_of[STANDARD_SAMPLE], bytes_of[STANDARD_SAMPLE])
    main_peak = numbers["Toluene"]
    write_lines(os.path.join(ws, "stt"), [standard_key()])
    write_lines(os.path.join(space, "pp"), pp)
    write_lines(os.path.join(ws, "oktan"), oktan_lines(subs, comps))
    write_lines(os.path.join(space, "treat.dat"), settings_lines(main_peak))
    write_lines(os.path.join(space, METHOD_NAME + ".trp"), method_lines(main_peak))
    write_lines(os.path.join(space, "pictfms"), ["jpg"])
    comment_of = {kind: comment for _, kind, comment, *_ in SAMPLES}
    write_lines(os.path.join(space, "tabl.obr"),
                obr_lines([(comment_of[k], comps[k]) for k in ("reformate", "cracking")]))
    write_lines(os.path.join(space, "base.dat"), ["0", "AI95", "m", fmt_f(0.0, 5, 1)])
    write_lines(os.path.join(space, "AI95.db"), theme_lines(comps["mtbe"]))
    write_lines(os.path.join(ws, "doc", "npict"), ["0"])
    return times, comps
