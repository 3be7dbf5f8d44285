"""Chromatogram files (*.hrm): 20 header words, the raw acquisition words, the comment one
character per word, the stored marks, and the filter time constant as the last word; all
little-endian 16-bit. The raw signal is synthesised from peaks on a drifting, noisy base line."""

import math
import struct

ADC_WORD = 12        # 12.5 Hz
ADC_HZ = 12.5
FILTER_MS = 240


class Noise:
    """A seeded generator of its own (xorshift64*), so that every machine draws the same
    numbers."""

    def __init__(self, seed):
        self.state = (seed * 0x9E3779B97F4A7C15 + 0x632BE59BD9B4E019) & 0xFFFFFFFFFFFFFFFF or 1
        self.spare = None

    def uniform(self):
        x = self.state
        x ^= (x >> 12)
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= (x >> 27)
        self.state = x
        return (((x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF) >> 11) / float(1 << 53)

    def gauss(self):
        if self.spare is not None:
            v, self.spare = self.spare, None
            return v
        u1 = max(self.uniform(), 1e-300)
        u2 = self.uniform()
        r = math.sqrt(-2.0 * math.log(u1))
        self.spare = r * math.sin(2.0 * math.pi * u2)
        return r * math.cos(2.0 * math.pi * u2)


class Peak:
    """A peak of two Gaussian halves: the front of sigma `left`, the back of sigma `right`.
    A longer back is tailing, a longer front is the fronting of an overloaded column; the apex
    lies exactly at `time`."""

    def __init__(self, time, height, left, right):
        self.time, self.height, self.left, self.right = time, height, left, right

    @staticmethod
    def area_factor(left, right):
        return math.sqrt(math.pi / 2.0) * (left + right)


class Drift:
    """Detector noise beside the white part: a sum of slow random processes of several time
    constants (a 1/f-like wander of the base line) and, now and then, a short spike of one or
    two words. All of it seeded, so the same seed gives the same words."""

    def __init__(self, seed, wander_counts, time_constants_sec, spike_every_sec, spike_counts):
        self.rng = Noise(seed * 104729 + 7)
        self.wander = wander_counts
        self.taus = time_constants_sec
        self.spike_every = spike_every_sec
        self.spike_counts = spike_counts

    def words(self, n):
        """n values in counts, one per raw word."""
        dt = 1.0 / ADC_HZ
        states = [0.0] * len(self.taus)
        out = []
        # Each process has the same variance; together they give about `wander` counts.
        each = self.wander / math.sqrt(len(self.taus))
        keep = [math.exp(-dt / tau) for tau in self.taus]
        kick = [each * math.sqrt(1.0 - k * k) for k in keep]
        spike_p = dt / self.spike_every if self.spike_every else 0.0
        left = 0
        height = 0.0
        for _ in range(n):
            v = 0.0
            for i in range(len(states)):
                states[i] = keep[i] * states[i] + kick[i] * self.rng.gauss()
                v += states[i]
            if left == 0 and spike_p and self.rng.uniform() < spike_p:
                left = 1 + int(self.rng.uniform() * 2.0)
                height = self.spike_counts * (0.4 + 0.6 * self.rng.uniform())
                if self.rng.uniform() < 0.3:
                    height = -height
            if left:
                v += height
                left -= 1
            out.append(v)
        return out


def synthesise(duration_sec, peaks, baseline, noise_counts, seed, drift=None):
    """Raw words: word r lies at (r + 1) / 12.5 s. `drift` (a Drift) adds the slow wander and
    the spikes to the white noise."""
    n = int(round(duration_sec * ADC_HZ))
    signal = [baseline((r + 1) / ADC_HZ) for r in range(n)]
    for p in peaks:
        lo = max(0, int((p.time - 7.0 * p.left) * ADC_HZ) - 1)
        hi = min(n, int((p.time + 9.0 * p.right) * ADC_HZ) + 1)
        for r in range(lo, hi):
            t = (r + 1) / ADC_HZ
            s = p.left if t < p.time else p.right
            x = (t - p.time) / s
            signal[r] += p.height * math.exp(-0.5 * x * x)
    if drift is not None:
        for r, v in enumerate(drift.words(n)):
            signal[r] += v
    rng = Noise(seed)
    words = []
    for v in signal:
        c = int(math.floor(v + noise_counts * rng.gauss() + 0.5))
        words.append(max(-32768, min(32767, c)))
    return words


def header(codes, comment_len):
    """codes: detector, gas, column, temperature programme, sm, range exponent, passport
    numbers of rows 5..10, passport factor word."""
    w = [0] * 20
    w[0] = ADC_WORD
    w[1] = codes["detector"]
    w[2] = codes["gas"]
    w[3] = codes["column"]
    w[4] = codes["temp"]
    rows = codes["passport"]  # rows 5, 6, 7, 8, 9, 10
    w[5], w[15], w[16], w[6], w[7], w[8] = rows
    w[9] = codes["factor_word"]
    w[12] = codes["sm"]
    w[13] = 4
    w[14] = comment_len
    w[17] = codes["range"]
    w[18] = 0
    w[19] = 1
    return w


def build(codes, raw_words, comment):
    encoded = comment.encode("cp1251")
    words = header(codes, len(encoded)) + list(raw_words) + list(encoded) + [FILTER_MS]
    return struct.pack("<%dh" % len(words), *words)
