"""Number notations and text files of the program: I, F and E fields, the 23-character real
form, code page 1251 with CRLF line ends."""

from decimal import Decimal, ROUND_HALF_UP, ROUND_HALF_EVEN
import os


def _dec(x):
    return Decimal(repr(float(x)))


def fmt_i(n, w):
    """I(n, w): the integer right-aligned in w characters."""
    return str(int(n)).rjust(w)


def fmt_f(x, w, d):
    """F(x, w, d): fixed notation, halves away from zero, right-aligned in w characters."""
    q = Decimal(1).scaleb(-d)
    v = _dec(x).quantize(q, rounding=ROUND_HALF_UP)
    if v == 0:
        v = abs(v)
    return format(v, "f").rjust(w)


def fmt_e(x, w):
    """E(x, w): blanks, sign position, one digit, '.', k-1 digits, 'E', sign, four digits,
    where k = w - 8 limited to 2..18."""
    k = min(max(w - 8, 2), 18)
    v = _dec(x)
    sign = "-" if v < 0 else " "
    v = abs(v)
    if v == 0:
        mant, exp = Decimal(0), 0
    else:
        exp = v.adjusted()
        mant = (v.scaleb(-exp)).quantize(Decimal(1).scaleb(-(k - 1)), rounding=ROUND_HALF_UP)
        if mant >= 10:
            exp += 1
            mant = (v.scaleb(-exp)).quantize(Decimal(1).scaleb(-(k - 1)), rounding=ROUND_HALF_UP)
    digits = format(mant, "f")
    if "." not in digits:
        digits += "."
    digits = digits.ljust(k + 1, "0")
    text = sign + digits + "E" + ("-" if exp < 0 else "+") + str(abs(exp)).rjust(4, "0")
    return text.rjust(w)


def fmt_real23(x):
    """The 23-character exponent form of the settings and method files."""
    return fmt_e(x, 23)


def nearest(x):
    """Rounded to the nearest integer, halves to the even neighbour."""
    return int(_dec(x).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def write_lines(path, lines):
    """Writes a text file in code page 1251 with CRLF line ends."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = "".join(line + "\r\n" for line in lines).encode("cp1251")
    for line in lines:
        if len(line.encode("cp1251")) > 255:
            raise ValueError("%s: line longer than 255 characters: %r" % (path, line[:40]))
    with open(path, "wb") as f:
        f.write(data)


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
