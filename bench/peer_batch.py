#!/usr/bin/python3
"""The scripted peer of ze6r-batch: what a laboratory could write in an afternoon with scipy.

For every chromatogram file: the raw words reduced to the signal (blocks of 2048 words, groups of
w words, trimmed mean), peaks found by scipy's find_peaks with a prominence of Up min, a straight
baseline under each peak from the lowest point between it and its neighbours, areas and a percent
table written as OUT/<name>/table.txt. No identification, no group composition.

usage: peer_batch.py --out DIR [--tf MS] [--up-min MV] FILE...
"""
import argparse
import os
import sys

import numpy as np
from scipy.signal import find_peaks

BLOCK = 2048
HEADER = 20


def frequency(word):
    return {12: 12.5, 6: 6.25, 3: 3.125}.get(int(word), float(word))


def reduce_signal(words, w):
    """Groups of w words in blocks of 2048; a short last block keeps the previous block's words."""
    total = len(words)
    blocks = -(-total // BLOCK)
    padded = np.zeros(blocks * BLOCK, dtype=np.int32)
    padded[:total] = words
    if blocks > 1:
        padded[total:] = padded[total - BLOCK:(blocks - 1) * BLOCK]
    per_block = BLOCK // w
    groups = padded.reshape(blocks, BLOCK)[:, :per_block * w].reshape(-1, w)
    if w <= 2:
        values = groups[:, -1]
    else:
        trimmed = groups.sum(axis=1) - groups.min(axis=1) - groups.max(axis=1)
        values = np.trunc(trimmed / (w - 2)).astype(np.int32)
    return values[HEADER // w:]


def process(path, out_dir, tf_ms, up_min_mv):
    words = np.fromfile(path, dtype="<i2").astype(np.int32)
    comment_len, marks = int(words[14]), int(words[18]) & 0xFF
    raw = len(words) - HEADER - comment_len - 3 * marks - 1
    f = frequency(words[0])
    w = max(1, int(round(f * tf_ms / 1000.0)))
    signal = reduce_signal(words, w)[:min(raw // w, 32768)].astype(np.float64)
    signal -= signal[7]
    gain = 10 ** (int(words[17]) & 0xFF)
    prominence = up_min_mv * 2 ** 21 / (10000.0 * gain)
    peaks, _ = find_peaks(signal, prominence=prominence)

    # Boundaries at the lowest point between neighbouring peaks; a straight line between them.
    bounds = [0]
    for a, b in zip(peaks[:-1], peaks[1:]):
        bounds.append(a + int(np.argmin(signal[a:b + 1])))
    bounds.append(len(signal) - 1)
    areas = []
    for k, apex in enumerate(peaks):
        s, e = bounds[k], bounds[k + 1]
        line = np.linspace(signal[s], signal[e], e - s + 1)
        areas.append(float(np.sum(signal[s:e + 1] - line)))
    total = sum(a for a in areas if a > 0) or 1.0
    seconds_per_sample = w / f
    name = os.path.splitext(os.path.basename(path))[0]
    os.makedirs(os.path.join(out_dir, name), exist_ok=True)
    with open(os.path.join(out_dir, name, "table.txt"), "w", encoding="cp1251", newline="\r\n") as out:
        for k, (apex, area) in enumerate(zip(peaks, areas), start=1):
            out.write(f"{k:3d}{apex * seconds_per_sample / 60:8.3f}{area:12.1f}{100 * area / total:8.3f}\n")
    return len(peaks)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--tf", type=float, default=240.0, help="filter time constant, ms")
    ap.add_argument("--up-min", type=float, default=0.5, help="smallest peak, mV")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    for path in args.files:
        process(path, args.out, args.tf, args.up_min)
    return 0


if __name__ == "__main__":
    sys.exit(main())
