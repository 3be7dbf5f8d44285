#!/usr/bin/python3
"""The scripted peer of the detector: scipy's find_peaks with a prominence threshold on the same
signal samples (little-endian 16-bit words). Prints the seconds of one call, the best of several
rounds, and the number of peaks found:  <seconds> <peaks>

usage: peer_detection.py SAMPLES.bin PROMINENCE [CALLS]
"""
import sys
import timeit

import numpy as np
from scipy.signal import find_peaks


def main():
    samples = np.fromfile(sys.argv[1], dtype="<i2").astype(np.float64)
    prominence = float(sys.argv[2])
    calls = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    found, _ = find_peaks(samples, prominence=prominence)
    rounds = timeit.repeat(lambda: find_peaks(samples, prominence=prominence), number=calls, repeat=5)
    print(f"{min(rounds) / calls:.9f} {len(found)}")


if __name__ == "__main__":
    main()
