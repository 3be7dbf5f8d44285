"""The program's marking of a chromatogram, as far as the reference archive needs it: the
signal reduction of the loader, the slope detector, the grouping of touching peaks and the
measurement of levels and apexes. pp holds the peak numbers, times, kinds and heights that the
program itself finds on the standard chromatogram."""

import struct


def reduce_signal(data, w):
    words = list(struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2]))
    length, marks = words[14], words[18] & 255
    raw = len(words) - 20 - length - 3 * marks - 1
    per_block = 2048 // w
    samples = []
    previous = [0] * 2048
    for b in range((len(words) + 2047) // 2048):
        block = words[b * 2048:(b + 1) * 2048]
        block = block + previous[len(block):]
        previous = block
        for j in range(1, per_block + 1):
            if b * per_block + j - 20 // w < 1:
                continue
            group = block[(j - 1) * w:j * w]
            if w <= 2:
                samples.append(group[-1])
                continue
            lo, hi = group.index(min(group)), group.index(max(group))
            if lo == hi:
                hi = lo + 1
            total = sum(v for i, v in enumerate(group) if i not in (lo, hi))
            samples.append(max(-32768, min(32767, int(total / (w - 2)))))
    samples = samples[:min(raw // w, 32768)]
    offset = samples[7]
    return [0] + [max(-32768, min(32767, v - offset)) for v in samples]


def detect(x, min_peak_mv, filter_ms):
    """Peaks as dicts with start, end, kind, levels; x is 1-based."""
    thr = min_peak_mv * 2 ** 21 / 1e6
    half = thr / 2
    min_width = round(2000 / filter_ms)
    n = len(x) - 1
    peaks = []
    state = 0
    for k in range(2, n - 1):
        d = x[k + 1] - x[k]
        if state == 0 and d > thr:
            cur = {"start": k - 1, "start_level": x[max(k - 10, 1)]}
            cur["apex_level"] = cur["start_level"]
            state = 1
        if state == 1:
            if x[k] > cur["apex_level"]:
                cur["apex_level"] = x[k]
            if d < 0:
                state = 2
        if state == 2 and -d < half:
            cur["end"], cur["end_level"] = k - 1, x[k - 1]
            state = 0
            h = cur["apex_level"] - min(cur["start_level"], cur["end_level"])
            if h * 10000 / 2 ** 21 >= min_peak_mv and cur["end"] - cur["start"] >= min_width:
                peaks.append(cur)
                if len(peaks) == 255:
                    break
    _classify(peaks)
    for p in peaks:
        _measure(x, p)
    return peaks


def _classify(peaks):
    n = len(peaks)
    kind = ["M"] * (n + 1)
    for i in range(2, n + 1):
        if peaks[i - 1]["start"] - peaks[i - 2]["end"] < 2:
            kind[i] = "G"
    for i in range(2, n + 1):
        if kind[i] == "G" and kind[i - 1] in "ME":
            kind[i - 1] = "B"
        if kind[i - 1] == "G" and kind[i] == "M":
            kind[i - 1] = "E"
        if kind[i] == "G" and i == n:
            kind[i] = "E"
    b = None
    for i in range(1, n + 1):
        if kind[i] == "B" and b is None:
            b = i
        elif kind[i] == "E" and b is not None:
            e = i
            pb, pe = peaks[b - 1], peaks[e - 1]
            slope = (pe["end_level"] - pb["start_level"]) / (pe["end"] - pb["start"])
            for j in range(b + 1, e + 1):
                pj = peaks[j - 1]
                base = round(slope * (pj["start"] - pb["start"]) + pb["start_level"])
                if pj["start_level"] < base:
                    if kind[j] == "G":
                        kind[j] = "B"
                        kind[j - 1] = "E" if kind[j - 1] == "G" else "M"
                    if kind[j] == "E":
                        kind[j] = "M"
                        kind[j - 1] = "E" if kind[j - 1] == "G" else "M"
            b = None
    for i, p in enumerate(peaks, 1):
        p["kind"] = kind[i]


def _measure(x, p):
    s, e = p["start"], p["end"]
    p["start_level"], p["end_level"] = x[s], x[e]
    mid = round((s + e) / 2)
    ref = x[s] if x[e] > x[s] else x[e]
    seg = x[s:e + 1]
    if x[mid] > ref:
        p["apex"] = s + seg.index(max(seg))
    else:
        p["apex"] = s + seg.index(min(seg))
    p["apex_level"] = x[p["apex"]]
