#!/usr/bin/python3
"""Writes the accurate solver's test fixtures, tests/data/accurate/<family>.txt.

Run by hand from anywhere:  /usr/bin/python3 scripts/make_accurate_fixtures.py [family ...]
(Debian's Python with python3-mpmath; `make test` only reads the files it writes.)
Every random number comes from a fixed seed, so a run writes the same files.

Each case is a point table as the user types it (x and y texts of at most 17
significant digits) and a degree. Its answers are exact: the least-squares fit
of the values as the program stores them, each text rounded to a 64-bit
significand (round to nearest, ties to even), computed in mpmath by Householder
QR of the design matrix over u = (x - c)/s with unit-norm columns, and carried
to powers of x afterwards. A case is computed at a family's starting precision
and again 100 digits higher; everything written must agree to 40 digits, or
both are raised by 100 digits. A value below 10^-(digits - 30) of its
largest fellow is 0, which must match the zeros each case is built with.
Precision each family needed (the run prints it per case; the mapped QR needs
far less than the normal equations would, twelve decades at degree 20 about 80):
    high_degree          300 digits
    offset               300 digits
    exact                300 digits
    zero                 300 digits
    wide_range           300 digits
    refuse_mapping       300 digits
    near_limit           300 digits
    exact_zero           300 digits

A record per line, fields separated by one space, '#' starts a comment:
    case <name>
    degree <d>
    kind <determined|partial|refuse-mapping>
    condition <condition number of the mapped, column-scaled design matrix>
    point <x text> <y text>                 n lines, in table order
    coef <k> <a_k or 0> <d_k or zero>       k = 0..d, y = sum a_k x^k
    centre <c>
    scale <s>
    centred <k> <hi> <lo>                   y = sum (hi_k + lo_k) ((x - c)/s)^k
    rss <sum of squared residuals>
    rms <sqrt(rss/n)>
    r2 <1 - rss/sum (y - mean)^2, or - when every y is the same>
    worst <point> <largest |r|> <second largest |r|>
    se <k> <standard error of a_k>          only when n > d + 1
    end
Exact values carry 30 significant digits, doubles 17, integers are plain.

d_k is the number of significant digits of a_k that the stored data determine:
floor(-log10(kappa_k * 2^-64)) with kappa_k the first-order relative condition
of a_k under relative perturbations of every x and y. The kind follows from
the d_k alone (the condition of one basis says nothing of what the data
determine): refuse-mapping when a nonzero a_k has d_k < 1, else determined
when every nonzero a_k has d_k >= 13, else partial.
"""

import math
import random
import sys
import time
from decimal import Context, Decimal, ROUND_HALF_EVEN
from fractions import Fraction
from pathlib import Path

from mpmath import mp, mpf

OUT_DIR = Path(__file__).resolve().parent.parent / "tests" / "data" / "accurate"

START_DIGITS = 300      # first working precision, decimal digits
STEP_DIGITS = 100       # the confirming recomputation and each raise
AGREE_DIGITS = 40       # what the two computations must share
EXACT_DIGITS = 30       # written exact values
SIGNIFICAND_BITS = 64   # how the program stores a number
DOUBLE_BITS = 53


# ---------------------------------------------------------------------------
# Numbers as the program stores them

def round_to_bits(value, bits):
    """The Fraction `value` rounded to `bits` significant bits, ties to even."""
    if value == 0:
        return Fraction(0)
    sign = -1 if value < 0 else 1
    v = abs(value)
    # exponent e with 2^e <= v < 2^(e+1)
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    unit = Fraction(2) ** (e - bits + 1)
    q, rest = divmod(v, unit)
    half = unit / 2
    if rest > half or (rest == half and q % 2 == 1):
        q += 1
    return sign * q * unit


def stored(text):
    """The value the program keeps for a number text."""
    value = round_to_bits(Fraction(text), SIGNIFICAND_BITS)
    with mp.workprec(SIGNIFICAND_BITS):
        # mpmath's own reading of the text must round the same way
        assert exact_mpf(value) == mpf(text), text
    return value


def exact_mpf(fraction):
    """A Fraction with a power-of-two denominator as an mpf, without rounding."""
    num, den = fraction.numerator, fraction.denominator
    assert den & (den - 1) == 0, fraction
    assert abs(num).bit_length() <= mp.prec, fraction
    return mp.ldexp(mpf(num), -(den.bit_length() - 1))


def mpf_fraction(value):
    """The exact value of an mpf as a Fraction."""
    sign, man, exp, _ = value._mpf_
    if not man:
        assert value == 0, value
        return Fraction(0)
    return (-1) ** sign * Fraction(int(man)) * Fraction(2) ** int(exp)


def power_of_two_at_least(value):
    """The smallest power of two >= value > 0, as a Fraction."""
    e = value.numerator.bit_length() - value.denominator.bit_length()
    s = Fraction(2) ** e
    while s < value:
        s *= 2
    while s / 2 >= value:
        s /= 2
    return s


# ---------------------------------------------------------------------------
# Texts

def decimal_text(value, digits=17):
    """value (float, int, Fraction or mpf) as a decimal text of at most `digits`
    significant digits, plain unless tiny."""
    if isinstance(value, Fraction):
        d = Context(prec=60).divide(Decimal(value.numerator), Decimal(value.denominator))
    elif isinstance(value, type(mpf(0))):
        d = Decimal(mp.nstr(value, 40))
    else:
        d = Decimal(value)
    d = Context(prec=digits, rounding=ROUND_HALF_EVEN).plus(d)
    if d == 0:
        return "0"
    d = d.normalize()
    if d.adjusted() < -4:
        return "{:e}".format(d)
    return "{:f}".format(d)


def exact_text(value, digits=EXACT_DIGITS):
    """An exact (mpf) value with `digits` significant digits in exponent form,
    rounded to nearest from its exact binary value."""
    v = mpf_fraction(value)
    if v == 0:
        return "0"
    sign = "-" if v < 0 else ""
    v = abs(v)
    e = len(str(v.numerator)) - len(str(v.denominator))  # within one of floor(log10 v)
    while Fraction(10) ** e > v:
        e -= 1
    while Fraction(10) ** (e + 1) <= v:
        e += 1
    n = round(v * Fraction(10) ** (digits - 1 - e))
    if n == 10 ** digits:
        n, e = 10 ** (digits - 1), e + 1
    s = str(n)
    return "%s%s.%se%+03d" % (sign, s[0], s[1:], e)


def double_text(value):
    """A double with 17 significant digits: it reads back as the same double."""
    return "%.16e" % value


# ---------------------------------------------------------------------------
# Cases

class Case:
    def __init__(self, name, degree, xs, ys, kinds, zero_a=(), zero_b=(),
                 exact_fit=False, exact_a=None, check=None, note=None):
        self.name = name
        self.degree = degree
        self.xs = list(xs)          # texts
        self.ys = list(ys)
        self.kinds = set(kinds)     # the kinds the case is meant to have
        self.zero_a = set(zero_a)   # coefficients that are 0 by construction
        self.zero_b = set(zero_b)
        self.exact_fit = exact_fit  # every residual is 0 by construction
        self.exact_a = exact_a      # the exact coefficients, when known
        self.check = check          # further condition on the result
        self.note = note            # a comment written with the case
        self.x = [stored(t) for t in self.xs]
        self.y = [stored(t) for t in self.ys]
        m = degree + 1
        assert 1 <= degree <= 20 and 2 <= len(self.x) <= 1000, name
        assert len(set(self.x)) >= m, name + ": too few distinct x"
        if len(self.x) == m:
            self.exact_fit = True  # interpolation


FITTED = ("determined", "partial")


def uniform_texts(rng, count, low, high):
    return [decimal_text(low + (high - low) * rng.random()) for _ in range(count)]


def high_degree_cases():
    """Degree 18 and 20 at 21 to 30 points with random y in [-1, 1], over
    x = 0, 1, ..., n-1 and over sorted random x in [-1, 2]."""
    cases = []
    for pattern in ("equispaced", "random"):
        for degree in (18, 20):
            for n in range(21, 31):
                rng = random.Random(10000 * degree + 100 * n + (pattern == "random"))
                if pattern == "equispaced":
                    xs = [str(i) for i in range(n)]
                else:
                    while True:
                        xs = sorted(uniform_texts(rng, n, -1.0, 2.0), key=Fraction)
                        if len(set(map(stored, xs))) == n:
                            break
                ys = uniform_texts(rng, n, -1.0, 1.0)
                cases.append(Case("%s_d%d_n%d" % (pattern, degree, n), degree, xs, ys, FITTED))
    # Sorted random x in [0, 20]: on these seeds a refinement that reaches
    # the last digits is followed by a slightly larger correction, which an
    # iteration that went back to its first solution there would lose.
    for seed in (25, 60, 145, 260):
        rng = random.Random(50000 + seed)
        degree = 18 if seed % 2 == 0 else 20
        n = 21 + (seed // 2) % 10
        xs = sorted(uniform_texts(rng, n, 0.0, 20.0), key=Fraction)
        ys = uniform_texts(rng, n, -1.0, 1.0)
        cases.append(Case("spread_d%d_n%d_s%d" % (degree, n, seed), degree, xs, ys, FITTED))
    return cases


def r2_between(low, high):
    def check(result):
        r2 = result["r2"]
        if r2 is None or not (low <= r2 <= high):
            return "R^2 %s is not in [%g, %g]" % (r2 if r2 is None else mp.nstr(r2, 6), low, high)
        return None
    return check


def noisy_texts(rng, xs, trend, sigma, decimals):
    out = []
    for x in xs:
        noise = sigma * (sum(rng.random() for _ in range(12)) - 6)  # about normal
        value = Decimal(trend(x) + noise).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_EVEN)
        out.append(decimal_text(value))
    return out


def offset_cases():
    """x far from 0 with a small spread, where the power coefficients depend
    on the data much more strongly than the fitted curve does."""
    cases = []
    years = [str(2000 + i) for i in range(11)]
    t_year = lambda x: float(x) - 2000.0
    series = {
        "a": (lambda x: 1200.0 * 1.06 ** t_year(x), 40.0, 13),
        "b": (lambda x: 1000.0 + 5000.0 / (1.0 + math.exp(-0.55 * (t_year(x) - 5.0))), 280.0, 21),
        "c": (lambda x: 3000.0 + 150.0 * t_year(x) + 8.0 * t_year(x) ** 2, 200.0, 31),
    }
    for label, (trend, sigma, seed) in series.items():
        rng = random.Random(seed)
        ys = noisy_texts(rng, years, trend, sigma, 1)
        cases.append(Case("years_%s_d3" % label, 3, years, ys, FITTED,
                          check=r2_between(0.9, 0.99),
                          note="a growth series by year: the cubic follows it with R^2 in [0.9, 0.99]"))
        if label == "a":
            for degree in (1, 2):
                cases.append(Case("years_a_d%d" % degree, degree, years, ys, FITTED))

    # 33 points 1/32 apart at 1e9
    rng = random.Random(41)
    xs = [decimal_text(Fraction(10 ** 9) + Fraction(i, 32)) for i in range(33)]
    ys = noisy_texts(rng, xs, lambda x: 10.0 + 3.0 * (float(x) - 1e9) - 2.0 * (float(x) - 1e9) ** 2
                     + 0.5 * (float(x) - 1e9) ** 3, 0.01, 6)
    cases.append(Case("sub_1e9_d3", 3, xs, ys, FITTED))

    # around 1e6, spread 1 to 10
    for degree, spread, n, seed in ((1, 1, 10, 51), (2, 2, 12, 52), (3, 4, 14, 53),
                                    (4, 7, 16, 54), (5, 10, 20, 55)):
        rng = random.Random(seed)
        xs = sorted((decimal_text(1e6 + spread * rng.random()) for _ in range(n)), key=Fraction)
        ys = noisy_texts(rng, xs, lambda x: 50.0 + 20.0 * math.sin((float(x) - 1e6) * 3.0 / spread),
                         0.05, 4)
        cases.append(Case("near_1e6_spread%d_d%d" % (spread, degree), degree, xs, ys, FITTED))

    # around 1e9, spread about 1
    for degree, n, seed in ((1, 10, 61), (2, 12, 62), (3, 14, 63), (4, 16, 64)):
        rng = random.Random(seed)
        xs = sorted((decimal_text(1e9 + rng.random()) for _ in range(n)), key=Fraction)
        ys = noisy_texts(rng, xs, lambda x: -4.0 + 7.0 * math.exp(float(x) - 1e9), 0.02, 5)
        cases.append(Case("near_1e9_d%d" % degree, degree, xs, ys, FITTED))
    return cases


def exact_cases():
    """Polynomials with small integer or dyadic coefficients at integer x:
    every x and y is an exact double, so the fit returns the polynomial, and
    at a higher degree the extra coefficients are exactly 0."""
    F = Fraction
    polys = (
        ("line", [F(3), F(-2)], range(0, 21), (1, 2)),
        ("parabola", [F(-5), F(1, 2), F(2)], range(-10, 11), (2, 4)),
        ("cubic", [F(7), F(-3), F(1, 4), F(1, 8)], range(0, 21), (3,)),
        ("quartic", [F(-2), F(3), F(1), F(-1, 4), F(1, 16)], range(-10, 11), (4,)),
        ("sextic", [F(4), F(-2), F(-3, 2), F(1, 2), F(1, 8), F(-1, 64), F(1, 512)], range(-8, 9), (6, 8)),
    )
    cases = []
    for name, coefs, xrange_, degrees in polys:
        xs = [str(x) for x in xrange_]
        ys = []
        for x in xrange_:
            y = sum(a * F(x) ** k for k, a in enumerate(coefs))
            assert abs(y) < 2 ** 53 and round_to_bits(y, DOUBLE_BITS) == y, (name, x, y)
            ys.append(decimal_text(y, 25))
        for degree in degrees:
            exact_a = coefs + [F(0)] * (degree + 1 - len(coefs))
            zero_a = {k for k, a in enumerate(exact_a) if a == 0}
            cases.append(Case("%s_d%d" % (name, degree), degree, xs, ys, ("determined",),
                              zero_a=zero_a, exact_fit=True, exact_a=exact_a))
    return cases


def zero_cases():
    """x symmetric about 0 in pairs +-x; y the same on a pair makes every odd
    coefficient exactly 0, y opposite on a pair every even one."""
    cases = []
    for parity, degree, pairs, seed in (("even", 2, 6, 71), ("even", 4, 8, 72), ("even", 6, 10, 73),
                                        ("odd", 2, 6, 74), ("odd", 3, 7, 75), ("odd", 5, 9, 76)):
        rng = random.Random(seed)
        magnitudes = sorted(rng.sample(range(1, 41), pairs))  # x = k/4
        values = [2.0 * rng.random() - 1.0 for _ in magnitudes]
        xs = [decimal_text(Fraction(-k, 4)) for k in reversed(magnitudes)] + \
             [decimal_text(Fraction(k, 4)) for k in magnitudes]
        ys = [decimal_text(v if parity == "even" else -v) for v in reversed(values)] + \
             [decimal_text(v) for v in values]
        zero = {k for k in range(degree + 1) if (k % 2 == 1) == (parity == "even")}
        cases.append(Case("%s_d%d" % (parity, degree), degree, xs, ys, FITTED,
                          zero_a=zero, zero_b=zero))
    return cases


def wide_range_cases():
    """Points whose mapped powers of x are far too badly conditioned for a
    64-bit reduction, although the data determine most digits of the fit."""
    rng = random.Random(81)
    with mp.workdps(40):
        xs = [decimal_text(mpf(10) ** (mpf(i) / 10)) for i in range(121)]
    ys = uniform_texts(rng, 121, -1.0, 1.0)
    cases = [Case("decades_d20", 20, xs, ys, FITTED,
                  note="x = 10^(i/10), i = 0..120: twelve decades")]
    rng = random.Random(82)
    xs = sorted(uniform_texts(rng, 500, -1e-6, 1e-6), key=Fraction) + \
        sorted(uniform_texts(rng, 500, 1.0 - 1e-6, 1.0 + 1e-6), key=Fraction)
    ys = uniform_texts(rng, 1000, -1.0, 1.0)
    cases.append(Case("clusters_d10", 10, xs, ys, FITTED,
                      note="500 points within 1e-6 of 0 and 500 within 1e-6 of 1"))
    return cases


def log_spaced_texts(low, high, count, digits=15):
    """count x from 10^low to 10^high, evenly spaced in log10 x, as texts of
    `digits` significant digits, as a user would keep them."""
    with mp.workdps(40):
        return [decimal_text(mpf(10) ** (low + (high - low) * mpf(i) / (count - 1)), digits)
                for i in range(count)]


def near_limit_cases():
    """Log-spaced x over four to six decades at degree 17 to 20: the mapped
    powers of x come near or beyond what a 64-bit reduction can take, while
    the data still determine most digits."""
    cases = []
    smooth = lambda x: math.log10(x) + 0.3 * math.sin(2.0 * math.log10(x))
    for name, low, high, count, degree, shape, seed in (
            ("dec6_n61_d19", -3, 3, 61, 19, "smooth", 91),
            ("dec6_n61_d20", -3, 3, 61, 20, "smooth", 92),
            ("dec6_n41_d20", -3, 3, 41, 20, "smooth", 93),
            ("dec6_n61_d18_random", -3, 3, 61, 18, "random", 94),
            ("dec5_n51_d18", 0, 5, 51, 18, "smooth", 95),
            ("dec5_n51_d20_random", 0, 5, 51, 20, "random", 96),
            ("dec4_n41_d17", 0, 4, 41, 17, "smooth", 97),
            ("dec4_n81_d20", -2, 2, 81, 20, "smooth", 98)):
        rng = random.Random(seed)
        xs = log_spaced_texts(low, high, count)
        if shape == "smooth":
            ys = noisy_texts(rng, xs, lambda x: smooth(float(x)), 1e-4, 6)
        else:
            ys = uniform_texts(rng, count, -1.0, 1.0)
        cases.append(Case(name, degree, xs, ys, FITTED,
                          note="%d x from 10^%d to 10^%d, evenly in log x; %s y" % (count, low, high, shape)))
    return cases


def exact_zero_cases():
    """Exact polynomials at integer or dyadic x at a high degree, where every
    coefficient but a few is exactly 0, and an even function at points
    symmetric about 0, whose odd coefficients are exactly 0."""
    F = Fraction
    cases = []
    for name, coefs, xrange_, degrees in (
            ("quartic_m3", [F(0), F(0), F(-3), F(0), F(1)], range(-10, 11), (12, 16, 20)),
            ("cube", [F(0), F(0), F(0), F(1)], range(0, 25), (12, 16)),
            ("square_shift", [F(4), F(-4), F(1)], range(-12, 13), (14, 18))):
        xs = [str(x) for x in xrange_]
        ys = [decimal_text(sum(a * F(x) ** k for k, a in enumerate(coefs)), 25) for x in xrange_]
        for degree in degrees:
            exact_a = coefs + [F(0)] * (degree + 1 - len(coefs))
            zero_a = {k for k, a in enumerate(exact_a) if a == 0}
            cases.append(Case("%s_d%d" % (name, degree), degree, xs, ys, FITTED,
                              zero_a=zero_a, exact_fit=True, exact_a=exact_a))
    for count, degree in ((21, 20), (33, 16), (41, 20)):
        step = F(5, 2) / (count - 1)
        xs = [decimal_text(F(-5, 4) + step * i) for i in range(count)]
        # the same text on both sides, so the function is exactly even
        half = [decimal_text(1.0 / (1.0 + 25.0 * float(F(-5, 4) + step * i) ** 2)) for i in range(count // 2 + 1)]
        ys = half + list(reversed(half[:-1]))
        zero = {k for k in range(degree + 1) if k % 2 == 1}
        cases.append(Case("runge_n%d_d%d" % (count, degree), degree, xs, ys, FITTED,
                          zero_a=zero, zero_b=zero,
                          note="1/(1 + 25 x^2) at %d points on [-1.25, 1.25]" % count))
    return cases


def refuse_mapping_cases():
    """Points the mapped fit handles well but whose power coefficients the
    data do not determine to one digit: a tiny spread far from 0 at a high
    degree, with smooth y, whose highest coefficients are small and carry
    every other."""
    cases = []
    smooth = (("cos", lambda t: 2.0 + math.cos(3.0 * t)), ("exp", lambda t: math.exp(t)))
    for name, degree, base, step in (("near_1", 10, Fraction(1), Fraction(1, 10 ** 12)),
                                     ("near_1e6", 20, Fraction(10 ** 6), Fraction(1, 10 ** 6))):
        n = degree + 1
        xs = [decimal_text(base + step * i) for i in range(n)]
        assert len(set(map(stored, xs))) == n
        for label, function in smooth:
            ys = [decimal_text(function(i / degree)) for i in range(n)]
            cases.append(Case("%s_%s_d%d" % (name, label, degree), degree, xs, ys, ("refuse-mapping",)))
    return cases


FAMILIES = (
    ("high_degree", high_degree_cases),
    ("offset", offset_cases),
    ("exact", exact_cases),
    ("zero", zero_cases),
    ("wide_range", wide_range_cases),
    ("refuse_mapping", refuse_mapping_cases),
    ("near_limit", near_limit_cases),
    ("exact_zero", exact_zero_cases),
)


# ---------------------------------------------------------------------------
# The exact answers

def householder(columns, rhs):
    """QR of the matrix with these columns (overwritten): returns R as rows
    and the first len(columns) entries of Q^T rhs."""
    m = len(columns)
    rhs = list(rhs)
    R = [[mpf(0)] * m for _ in range(m)]
    for k in range(m):
        col = columns[k]
        norm = mp.sqrt(mp.fdot(col[k:], col[k:]))
        alpha = -norm if col[k] >= 0 else norm
        v = [col[k] - alpha] + col[k + 1:]
        vv = mp.fdot(v, v)
        R[k][k] = alpha
        for target in [columns[j] for j in range(k + 1, m)] + [rhs]:
            t = 2 * mp.fdot(v, target[k:]) / vv
            target[k:] = [a - t * b for a, b in zip(target[k:], v)]
        for j in range(k + 1, m):
            R[k][j] = columns[j][k]
    return R, rhs[:m]


def upper_inverse(R):
    m = len(R)
    inv = [[mpf(0)] * m for _ in range(m)]
    for j in range(m):
        inv[j][j] = 1 / R[j][j]
        for i in range(j - 1, -1, -1):
            inv[i][j] = -mp.fdot(R[i][i + 1:j + 1], [inv[l][j] for l in range(i + 1, j + 1)]) / R[i][i]
    return inv


def solve(case, digits):
    """Everything written about the case, computed at `digits` digits."""
    with mp.workdps(digits):
        n, d = len(case.x), case.degree
        m = d + 1
        tiny = mpf(10) ** (-(digits - 30))  # below this (relative), a value is 0
        x = [exact_mpf(v) for v in case.x]
        y = [exact_mpf(v) for v in case.y]
        xmin, xmax = min(case.x), max(case.x)
        centre = float((xmin + xmax) / 2)           # correctly rounded
        scale = power_of_two_at_least((xmax - xmin) / 2)
        c, s = exact_mpf(Fraction(centre)), exact_mpf(scale)
        u = [exact_mpf((v - Fraction(centre)) / scale) for v in case.x]  # exact

        U = [[mpf(1)] * n]
        for j in range(1, m):
            U.append([a * b for a, b in zip(U[-1], u)])
        norms = [mp.sqrt(mp.fdot(col, col)) for col in U]
        V = [[v / nj for v in col] for col, nj in zip(U, norms)]
        R, qty = householder([list(col) for col in V], y)
        singular = mp.svd_r(mp.matrix(R), compute_uv=False)
        condition = max(singular) / min(singular)

        # scaled solution, then the coefficients of u^j
        z = [mpf(0)] * m
        for i in range(m - 1, -1, -1):
            z[i] = (qty[i] - mp.fdot(R[i][i + 1:], z[i + 1:])) / R[i][i]
        b = [zi / nj for zi, nj in zip(z, norms)]
        bmax = max(abs(v) for v in b)
        zero_b = {k for k in range(m) if abs(b[k]) < tiny * bmax}
        b = [mpf(0) if k in zero_b else b[k] for k in range(m)]

        # power coefficients: sum b_k u^k = sum a_j x^j, a = M b
        M = [[mp.binomial(k, j) * (-c) ** (k - j) / s ** k if k >= j else mpf(0)
              for k in range(m)] for j in range(m)]
        a = [mp.fdot(row, b) for row in M]
        # Compared as terms at the largest |x|, not as bare coefficients: over
        # twelve decades a_20 is rightly 10^-240 of a_0.
        xabs = max(abs(v) for v in x)
        terms = [abs(a[k]) * xabs ** k for k in range(m)]
        zero_a = {k for k in range(m) if terms[k] < tiny * max(terms)}
        a = [mpf(0) if k in zero_a else a[k] for k in range(m)]

        r = [yi - mp.fdot(row, b) for yi, row in zip(y, zip(*U))]
        ymax = max(abs(v) for v in y)
        exact_fit = max(abs(v) for v in r) < tiny * ymax
        if exact_fit:
            r = [mpf(0)] * n
        rss = mp.fdot(r, r)
        rms = mp.sqrt(rss / n)
        ymean = mp.fsum(y) / n
        sst = mp.fdot([v - ymean for v in y], [v - ymean for v in y])
        r2 = None if all(v == y[0] for v in y) else 1 - rss / sst
        absr = [abs(v) for v in r]
        largest = max(absr)
        worst = next(i for i in range(n) if absr[i] >= largest * (1 - tiny))
        second = max(absr[:worst] + absr[worst + 1:])

        # inverse Gram matrices: H = U^T U = N R^T R N (N the column norms),
        # G = X^T X = M^-T H M^-1, so G^-1 = W W^T with W = M N^-1 R^-1
        Rinv = upper_inverse(R)
        W = [[mp.fdot([M[k][j] / norms[j] for j in range(m)], [Rinv[j][l] for j in range(m)])
              for l in range(m)] for k in range(m)]
        # K = G^-1 M^-T = M H^-1 = W R^-T N^-1
        K = [[mp.fdot(W[k], Rinv[l]) / norms[l] for l in range(m)] for k in range(m)]
        se = None
        if n > m:
            se = [mp.sqrt(rss / (n - m) * mp.fdot(W[k], W[k])) for k in range(m)]

        # first-order sensitivities: da/dy_i = G^-1 X_i^T = K U_i^T, and
        # da/dx_i = G^-1 (D_i^T r_i - X_i^T p'(x_i)) = K (E_i^T r_i / s - U_i^T p'(x_i))
        # with E_i = dU_i/du and p'(x_i) = E_i b / s.
        spread = [mpf(0)] * m
        for i in range(n):
            Ui = [U[j][i] for j in range(m)]
            Ei = [mpf(0)] + [j * U[j - 1][i] for j in range(1, m)]
            slope = mp.fdot(Ei, b) / s
            KU = [mp.fdot(row, Ui) for row in K]
            KE = [mp.fdot(row, Ei) for row in K]
            ax, ay = abs(x[i]), abs(y[i])
            for k in range(m):
                spread[k] += abs(KU[k]) * ay + abs(KE[k] * r[i] / s - KU[k] * slope) * ax
        kappa = [None if k in zero_a else spread[k] / abs(a[k]) for k in range(m)]
        unit = mpf(2) ** -SIGNIFICAND_BITS
        digits_k = [None if kap is None else int(mp.floor(-mp.log10(kap * unit))) for kap in kappa]

        nonzero = [dk for dk in digits_k if dk is not None]
        if min(nonzero) < 1:
            kind = "refuse-mapping"
        elif min(nonzero) >= 13:
            kind = "determined"
        else:
            kind = "partial"

        hi, lo = [], []
        for v in b:
            exact = mpf_fraction(v)
            h = float(exact)                    # correctly rounded
            rest = exact - Fraction(h)
            hi.append(h)
            # a b_k that is a double comes out within rounding noise of it
            lo.append(0.0 if abs(rest) < mpf_fraction(tiny) * abs(exact) else float(rest))

        return dict(digits=digits, a=a, b=b, zero_a=zero_a, zero_b=zero_b, exact_fit=exact_fit,
                    centre=centre, scale=float(scale), hi=hi, lo=lo, condition=condition,
                    rss=rss, rms=rms, r2=r2, worst=worst + 1, largest=largest, second=second,
                    se=se, kappa=kappa, d=digits_k, kind=kind)


def disagreements(p, q):
    """Where two computations of a case differ by more than AGREE_DIGITS."""
    bad = []
    for key in ("zero_a", "zero_b", "exact_fit", "centre", "scale", "hi", "lo", "worst", "d", "kind"):
        if p[key] != q[key]:
            bad.append(key)

    def close(u, v):
        if u is None or v is None:
            return u is v
        return abs(u - v) <= mpf(10) ** -AGREE_DIGITS * max(abs(u), abs(v))

    for key in ("condition", "rss", "rms", "r2", "largest", "second"):
        if not close(p[key], q[key]):
            bad.append(key)
    for key in ("a", "b", "kappa", "se"):
        if (p[key] is None) != (q[key] is None) or \
                (p[key] is not None and not all(close(u, v) for u, v in zip(p[key], q[key]))):
            bad.append(key)
    return bad


def answer(case, start_digits):
    digits = start_digits
    low = solve(case, digits)
    while True:
        high = solve(case, digits + STEP_DIGITS)
        bad = disagreements(low, high)
        if not bad:
            return high, digits
        print("  %s: %d and %d digits differ in %s; raising" % (case.name, digits, digits + STEP_DIGITS,
                                                                 ", ".join(bad)))
        digits += STEP_DIGITS
        low = high


def confirm(case, result):
    """The zeros found must be the zeros built in; returns warnings."""
    problems = []
    m = case.degree + 1
    zero_b = case.zero_b if case.exact_a is None else \
        {k for k, v in enumerate(centred_exact(case)) if v == 0}
    if result["zero_a"] != case.zero_a:
        raise SystemExit("%s: coefficients %s come out 0, %s are 0 by construction"
                         % (case.name, sorted(result["zero_a"]), sorted(case.zero_a)))
    if result["zero_b"] != zero_b:
        raise SystemExit("%s: centred terms %s come out 0, %s are 0 by construction"
                         % (case.name, sorted(result["zero_b"]), sorted(zero_b)))
    if result["exact_fit"] != case.exact_fit:
        raise SystemExit("%s: residuals %s 0, but %s by construction" % (
            case.name, "are all" if result["exact_fit"] else "are not all",
            "are" if case.exact_fit else "are not"))
    if case.zero_b and result["centre"] != 0.0:
        raise SystemExit("%s: symmetric points must be centred on 0" % case.name)
    if case.exact_a is not None:
        for k in range(m):
            want = case.exact_a[k]
            got = mpf_fraction(result["a"][k])
            if abs(got - want) > abs(want) * Fraction(1, 10 ** AGREE_DIGITS):
                raise SystemExit("%s: a_%d is %s, exactly %s" % (case.name, k, float(got), want))
        for k, want in enumerate(centred_exact(case)):
            hi = float(want)
            if (result["hi"][k], result["lo"][k]) != (hi, float(want - Fraction(hi))):
                raise SystemExit("%s: centred b_%d is not the exact %s" % (case.name, k, want))
    if result["kind"] not in case.kinds:
        problems.append("kind %s, meant to be %s" % (result["kind"], " or ".join(sorted(case.kinds))))
    if case.check is not None:
        problem = case.check(result)
        if problem:
            problems.append(problem)
    return problems


def centred_exact(case):
    """The exact centred coefficients of a case with known power coefficients."""
    xmin, xmax = min(case.x), max(case.x)
    c = Fraction(float((xmin + xmax) / 2))
    s = power_of_two_at_least((xmax - xmin) / 2)
    m = case.degree + 1
    # sum a_j x^j with x = c + s u
    return [sum(case.exact_a[j] * math.comb(j, k) * c ** (j - k) for j in range(k, m)) * s ** k
            for k in range(m)]


def records(case, result, digits):
    d = case.degree
    lines = ["case " + case.name]
    if case.note:
        lines.append("# " + case.note)
    lines.append("# computed at %d digits, confirmed at %d" % (digits, digits + STEP_DIGITS))
    lines.append("degree %d" % d)
    lines.append("kind " + result["kind"])
    lines.append("condition " + exact_text(result["condition"], 4))
    for xt, yt in zip(case.xs, case.ys):
        lines.append("point %s %s" % (xt, yt))
    for k in range(d + 1):
        dk = result["d"][k]
        lines.append("coef %d %s %s" % (k, exact_text(result["a"][k]), "zero" if dk is None else dk))
    lines.append("centre " + double_text(result["centre"]))
    lines.append("scale " + double_text(result["scale"]))
    for k in range(d + 1):
        lines.append("centred %d %s %s" % (k, double_text(result["hi"][k]), double_text(result["lo"][k])))
    lines.append("rss " + exact_text(result["rss"]))
    lines.append("rms " + exact_text(result["rms"]))
    lines.append("r2 " + ("-" if result["r2"] is None else exact_text(result["r2"])))
    lines.append("worst %d %s %s" % (result["worst"], exact_text(result["largest"]),
                                     exact_text(result["second"])))
    if result["se"] is not None:
        for k in range(d + 1):
            lines.append("se %d %s" % (k, exact_text(result["se"][k])))
    lines.append("end")
    return lines


def main():
    started = time.monotonic()
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    warnings = 0
    chosen = sys.argv[1:] or [family for family, _ in FAMILIES]
    unknown = set(chosen) - {family for family, _ in FAMILIES}
    if unknown:
        raise SystemExit("no family " + ", ".join(sorted(unknown)))
    for family, make in FAMILIES:
        if family not in chosen:
            continue
        family_started = time.monotonic()
        cases = make()
        assert len({c.name for c in cases}) == len(cases), family
        lines = ["# Written by scripts/make_accurate_fixtures.py; do not edit: change the script and run it again.",
                 "# " + " ".join(make.__doc__.split())]
        needed = 0
        print("%s: %d cases" % (family, len(cases)))
        for case in cases:
            result, digits = answer(case, START_DIGITS)
            needed = max(needed, digits)
            for problem in confirm(case, result):
                print("  WARNING %s: %s" % (case.name, problem))
                warnings += 1
            d_min = min((dk for dk in result["d"] if dk is not None))
            print("  %-28s %-20s n=%-4d min d=%-5d condition=%s  %d digits" % (
                case.name, result["kind"], len(case.x), d_min,
                mp.nstr(result["condition"], 4), digits))
            lines.append("")
            lines.extend(records(case, result, digits))
        (OUT_DIR / (family + ".txt")).write_text("\n".join(lines) + "\n", encoding="ascii")
        print("  %s needed %d digits; %.1f s" % (family, needed, time.monotonic() - family_started))
    print("%d warnings; %.1f s in all" % (warnings, time.monotonic() - started))
    return 1 if warnings else 0


if __name__ == "__main__":
    sys.exit(main())
