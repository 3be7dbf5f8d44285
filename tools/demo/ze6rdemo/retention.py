"""Retention times of the demonstration conditions: a 100 m x 0.25 mm column of
dimethylpolysiloxane (0.5 µm film), helium at constant inlet pressure, the temperature
programme 35 °C for 15 min, 2 °C/min to 200 °C, 20 min at 200 °C.

The retention factor of the n-alkane with n carbon atoms follows the van 't Hoff line
    ln k_n(T) = A + B n + (C + D n) (1/T - 1/T0),
and a substance with retention index I sits, at every temperature, where the Kovats definition
puts it: ln k = ln k_n + (I/100 - n) (ln k_(n+1) - ln k_n). A solute moves a fraction
dt / (t0(T) (1 + k)) of the column in dt; it leaves the column when the fractions add up to 1.
The hold-up time grows with the viscosity of the carrier gas at constant pressure."""

import math

T0_K = 308.15
A = -4.95
B = 1.00
C = 950.0
D = 430.0
HOLDUP_AT_35_SEC = 330.0
VISCOSITY_EXPONENT = 0.7

INITIAL_C, INITIAL_MIN = 35.0, 15.0
RATE_C_PER_MIN = 2.0
FINAL_C, FINAL_HOLD_MIN = 200.0, 20.0
RUN_SEC = 117.0 * 60.0

STEP_SEC = 0.25

# Where this column's index of a substance differs from the library's. On dimethylpolysiloxane
# p-xylene and m-xylene elute together (their indices differ there by a few hundredths), while
# the library carries p-xylene three units earlier, from another phase; isobutene and 1-butene
# likewise leave such a column as one peak. The gasolines are recorded on this column, so their
# m/p-xylene and their butenes are one peak each; the library lines stay as they are.
COLUMN_INDEX = {"p-Xylene": 853.45, "Isobutene": 386.05}


def column_index(name, ri):
    return COLUMN_INDEX.get(name, ri)


def temperature_c(t_sec):
    t_min = t_sec / 60.0
    if t_min <= INITIAL_MIN:
        return INITIAL_C
    return min(FINAL_C, INITIAL_C + RATE_C_PER_MIN * (t_min - INITIAL_MIN))


def holdup_sec(temp_c):
    return HOLDUP_AT_35_SEC * ((temp_c + 273.15) / T0_K) ** VISCOSITY_EXPONENT


def ln_k_alkane(n, temp_c):
    inv = 1.0 / (temp_c + 273.15) - 1.0 / T0_K
    return A + B * n + (C + D * n) * inv


class Model:
    """Elution times for retention indices, integrated once on a fixed time grid."""

    _shared = None

    @classmethod
    def shared(cls):
        if cls._shared is None:
            cls._shared = cls()
        return cls._shared

    def __init__(self):
        self.steps = int(RUN_SEC * 1.2 / STEP_SEC)
        self.rate = []   # 1 / t0 at each step
        self.lnk = []    # ln k of the n-alkanes 0..16 at each step
        for i in range(self.steps):
            temp = temperature_c((i + 0.5) * STEP_SEC)
            self.rate.append(1.0 / holdup_sec(temp))
            self.lnk.append([ln_k_alkane(n, temp) for n in range(0, 17)])

    def time_sec(self, ri):
        n = min(max(int(math.floor(ri / 100.0)), 0), 15)
        f = ri / 100.0 - n
        done = 0.0
        for i in range(self.steps):
            row = self.lnk[i]
            lnk = row[n] + f * (row[n + 1] - row[n])
            dz = STEP_SEC * self.rate[i] / (1.0 + math.exp(lnk))
            if done + dz >= 1.0:
                return (i + (1.0 - done) / dz) * STEP_SEC
            done += dz
        raise ValueError("retention index %s does not elute" % ri)

    def width_sec(self, t_sec):
        """Gaussian sigma of a peak leaving the column at t: grows with time in the isothermal
        start, then more slowly while the temperature rises."""
        return 0.4 + 0.0005 * min(t_sec, 2400.0) + 0.0001 * max(0.0, t_sec - 2400.0)
