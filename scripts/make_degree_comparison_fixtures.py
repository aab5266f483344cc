#!/usr/bin/python3
"""Writes the fixtures of the degree comparison, tests/data/degree_comparison/<set>.txt.

Run by hand from anywhere:  /usr/bin/python3 scripts/make_degree_comparison_fixtures.py
(Debian's Python with python3-statsmodels, python3-numpy and python3-mpmath;
`make test` only reads the files it writes.) The random points come from a
fixed seed and are written into the files, so a run writes the same files.

For every degree 1 ... min(20, n - 1) of a set, statsmodels fits the points by
OLS in the Legendre polynomials of x mapped onto [-1, 1]
(numpy.polynomial.legendre.legvander of u = (x - c) / h, c the middle of the
x range and h half of it; in plain powers of x its fit of Filip is wrong).
From its results:
    r2        rsquared
    adj_r2    rsquared_adj
    rms       sqrt(ssr / n)
    aicc      aic + 2 + 2k(k + 1)/(n - k - 1), k = m + 1 for m = degree + 1
              coefficients: statsmodels counts the m coefficients alone, the
              program the residual variance too, one parameter more
    bic       bic + ln n, for the same reason
    press_rms sqrt(sum (resid_i / (1 - h_ii))^2 / n), h_ii from
              get_influence().hat_matrix_diag
A value is "-" where its formula is undefined, decided on the exact values:
r2 when every y is the same, adj_r2 also when n <= m, aicc and bic when the
residual sum of squares is 0, aicc also when n - k - 1 <= 0, press_rms when a
leverage is 1.

Every value is checked against mpmath at 50 digits (more for x far from 0):
the exact least-squares fit, by the normal equations in the same basis, of the
values as the program stores them (each text rounded to a 64-bit
significand). On a determined row the two must agree to 10 digits on the
scale the test uses (r2 and adj_r2 against 1, aicc and bic against n, rms and
press_rms relative), or the run stops; for press_rms one digit fewer per
decade that the largest leverage comes near 1, as statsmodels' leverages are
doubles and 1 - h_ii keeps only what is left of them (Filip's high degrees).
The rows hold the exact values, rounded to 17 digits; the statsmodels lines
what statsmodels gave, with the least number of digits it shares with them.

A row is "determined" when the data determine its coefficients, as the
program shows them (powers of x), to 11 significant digits, and its reduction
in extended precision keeps 11 digits too:
  - the condition kappa of the mapped Legendre columns, each scaled to unit
    norm, satisfies kappa * 2^-64 <= 10^-11;
  - every coefficient a_k of x^k has digits_k = -log10(delta_k / |a_k|) >= 11,
    or is harmless: delta_k max|x|^k <= 2^-40 max|y|. delta_k is the
    first-order change of a_k when every stored x_i and y_i moves by its own
    rounding, 2^-64 |x_i| and 2^-64 |y_i|, each in the worst direction:
    2^-64 sum_i (|da_k/dy_i| |y_i| + |da_k/dx_i| |x_i|), from the exact fit.
The program may refuse a row that is not determined, or give other digits.
"recommended" is the smallest degree whose aicc lies within 2 of the least
aicc of the determined rows, 0 when none has one.

The bands: statsmodels' get_prediction(...).summary_frame(alpha=0.05) of one
or two degrees per set at 11 x values evenly spread over the points' x range
(its ends included): the fitted mean, the 95% confidence interval of the mean
and the 95% prediction interval of a new observation.

A record per line, fields separated by one space, '#' starts a comment:
    set <name>
    point <x text> <y text>                 n lines, in table order
    row <degree> <determined|undetermined> <digits> <r2> <adj_r2> <rms> <aicc> <bic> <press_rms>
    statsmodels <degree> <shared digits> <r2> <adj_r2> <rms> <aicc> <bic> <press_rms>
    recommended <degree>
    band <degree> <x> <mean> <mean_ci_lower> <mean_ci_upper> <obs_ci_lower> <obs_ci_upper>
    end
<digits> is the least digits_k of the row's coefficients that are not
harmless (99 when all are), capped by -log10(kappa 2^-64). Exact values carry
17 significant digits, statsmodels' doubles 17 as well; "-" when absent.
"""

import math
import random
import sys
from fractions import Fraction
from pathlib import Path

import numpy as np
import statsmodels.api as sm
from mpmath import mp, mpf

# The program's 64-bit significands, as the accurate fixtures take them.
from make_accurate_fixtures import SIGNIFICAND_BITS, stored

OUT = Path(__file__).resolve().parent.parent / "tests" / "data" / "degree_comparison"
REFERENCE = Path(__file__).resolve().parent.parent / "tests" / "data" / "reference-fits"
MAX_DEGREE = 20
DETERMINED_DIGITS = 11
CHECK_DIGITS = 10
HARMLESS_BITS = 40
ABSENT = "-"


def to_mpf(fraction):
    return mpf(fraction.numerator) / mpf(fraction.denominator)


def text17(value):
    return repr(float(value))


# The data sets ---------------------------------------------------------------

def sample_set():
    xs = ["-2", "0", "1", "2", "4", "5", "6", "8"]
    ys = ["80", "3", "62", "93", "-10", "28", "122", "162"]
    return "sample", "the program's own sample: 8 points", list(zip(xs, ys)), [2, 5]


def noisy_cubic_set():
    rng = random.Random(20240611)
    points = []
    for i in range(200):
        x = -3 + 6 * i / 199 + rng.uniform(-0.01, 0.01)
        y = 0.5 * x ** 3 - 2 * x ** 2 + x + 4 + rng.gauss(0, 1.5)
        points.append((text17(x), text17(y)))
    return "noisy_cubic", "a cubic with Gaussian noise, 200 points, seed 20240611", points, [3, 6]


def filip_set():
    points = []
    for line in (REFERENCE / "filip.txt").read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        x, y = line.split()
        points.append((x, y))
    return "filip", "NIST StRD Filip, 82 points (x and y as the reference file writes them)", points, [10]


def far_set():
    rng = random.Random(77)
    points = []
    for i in range(40):
        x = 1000000 + 0.25 * i
        t = (x - 1000005) / 5
        y = 300 + 20 * t - 7 * t * t + 3 * math.sin(2 * t) + rng.gauss(0, 0.3)
        points.append((text17(x), text17(y)))
    return "far", "x = 1e6 + 0.25 i, 40 points: far from 0 against the spread; noise 0.3, seed 77", points, [2, 3]


# Exact figures -----------------------------------------------------------------

def legendre_rows(u, m):
    """P_0 ... P_(m-1) and their derivatives at u."""
    p = [mpf(1)]
    if m > 1:
        p.append(u)
    for j in range(1, m - 1):
        p.append(((2 * j + 1) * u * p[j] - j * p[j - 1]) / (j + 1))
    dp = [mpf(0)] * m
    if m > 1:
        dp[1] = mpf(1)
    for j in range(1, m - 1):
        dp[j + 1] = dp[j - 1] + (2 * j + 1) * p[j]
    return p, dp


def legendre_in_powers(m):
    """Exact coefficients L[j][l] of u^l in P_j(u)."""
    L = [[Fraction(0)] * m for _ in range(m)]
    L[0][0] = Fraction(1)
    if m > 1:
        L[1][1] = Fraction(1)
    for j in range(1, m - 1):
        for l in range(m):
            v = -Fraction(j, j + 1) * L[j - 1][l]
            if l > 0:
                v += Fraction(2 * j + 1, j + 1) * L[j][l - 1]
            L[j + 1][l] = v
    return L


def to_powers_of_x(m, c, h):
    """T[k][j]: the coefficient of x^k in P_j((x - c) / h), exactly."""
    L = legendre_in_powers(m)
    T = [[Fraction(0)] * m for _ in range(m)]
    for j in range(m):
        for l in range(j + 1):
            if L[j][l] == 0:
                continue
            for k in range(l + 1):
                T[k][j] += L[j][l] * math.comb(l, k) * (-c) ** (l - k) / h ** l
    return T


def solve(G, b):
    return mp.lu_solve(G, b)


def exact_row(xs, ys, degree, c, h, T_cache):
    """The exact figures, leverages and determination of one degree."""
    n = len(xs)
    m = degree + 1
    k = m + 1
    xm = [to_mpf(x) for x in xs]
    ym = [to_mpf(y) for y in ys]
    cm, hm = to_mpf(c), to_mpf(h)
    rows, drows = [], []
    for x in xm:
        p, dp = legendre_rows((x - cm) / hm, m)
        rows.append(p)
        drows.append(dp)
    # The Gram matrix of the columns scaled to unit norm: its condition is
    # kappa^2.
    norms = [mp.sqrt(sum(r[j] ** 2 for r in rows)) for j in range(m)]
    G = mp.matrix(m, m)
    for a in range(m):
        for b in range(a, m):
            s = sum(r[a] * r[b] for r in rows) / (norms[a] * norms[b])
            G[a, b] = s
            G[b, a] = s
    eig = mp.eigsy(G, eigvals_only=True)
    kappa = mp.sqrt(max(eig) / min(eig))
    Gi = mp.inverse(G)
    # Unscaled: coefficients of P_j.
    By = [sum(r[j] * y for r, y in zip(rows, ym)) / norms[j] for j in range(m)]
    cs = Gi * mp.matrix(By)
    coef = [cs[j] / norms[j] for j in range(m)]
    fitted = [sum(coef[j] * r[j] for j in range(m)) for r in rows]
    resid = [y - f for y, f in zip(ym, fitted)]
    rss = sum(e * e for e in resid)
    ysq = sum(y * y for y in ym)
    if rss <= mpf(10) ** (-(mp.dps - 10)) * ysq:
        rss = mpf(0)
    mean = sum(ym) / n
    tss = sum((y - mean) ** 2 for y in ym)
    # Leverages h_i = b_i^T (B^T B)^-1 b_i, in the scaled columns.
    lev = []
    scaled_rows = []
    for r in rows:
        b = mp.matrix([r[j] / norms[j] for j in range(m)])
        scaled_rows.append(b)
        lev.append((b.T * Gi * b)[0])
    one = [abs(1 - v) <= mpf(10) ** (-(mp.dps - 10)) for v in lev]

    fig = {}
    fig["r2"] = 1 - rss / tss if tss > 0 else None
    fig["adj_r2"] = 1 - (rss / (n - m)) / (tss / (n - 1)) if tss > 0 and n > m else None
    fig["rms"] = mp.sqrt(rss / n)
    if rss > 0:
        minus_two_l = n * (mp.log(2 * mp.pi) + mp.log(rss / n) + 1)
        fig["bic"] = minus_two_l + k * mp.log(n)
        fig["aicc"] = minus_two_l + 2 * k + mpf(2 * k * (k + 1)) / (n - k - 1) if n - k - 1 > 0 else None
    else:
        fig["bic"] = None
        fig["aicc"] = None
    if any(one):
        fig["press_rms"] = None
    else:
        fig["press_rms"] = mp.sqrt(sum((e / (1 - v)) ** 2 for e, v in zip(resid, lev)) / n)

    # What the stored data's rounding leaves of the coefficients of x^k.
    if m not in T_cache:
        T_cache[m] = [[to_mpf(v) for v in row] for row in to_powers_of_x(m, c, h)]
    T = T_cache[m]
    a = [sum(T[kk][j] * coef[j] for j in range(m)) for kk in range(m)]
    delta = [mpf(0)] * m
    for i in range(n):
        b = scaled_rows[i]
        # d coef / d y_i and d coef / d x_i in the Legendre basis, unscaled.
        gy = Gi * b
        dy = [gy[j] / norms[j] for j in range(m)]
        slope = sum(coef[j] * drows[i][j] for j in range(m)) / hm
        db = mp.matrix([drows[i][j] / hm / norms[j] for j in range(m)])
        gx = Gi * (db * resid[i] - b * slope)
        dx = [gx[j] / norms[j] for j in range(m)]
        for kk in range(m):
            sy = sum(T[kk][j] * dy[j] for j in range(m))
            sx = sum(T[kk][j] * dx[j] for j in range(m))
            delta[kk] += abs(sy) * abs(ym[i]) + abs(sx) * abs(xm[i])
    rounding = mpf(2) ** -SIGNIFICAND_BITS
    largest_x = max(abs(x) for x in xm)
    largest_y = max(abs(y) for y in ym)
    digits = 99
    for kk in range(m):
        d = delta[kk] * rounding
        harmless = d * largest_x ** kk <= mpf(2) ** -HARMLESS_BITS * largest_y
        if harmless:
            continue
        digits = min(digits, int(mp.floor(-mp.log10(d / abs(a[kk])))) if a[kk] != 0 else -99)
    digits = min(digits, int(mp.floor(-mp.log10(kappa * rounding))))
    return fig, digits, max(lev)


# statsmodels -----------------------------------------------------------------

def statsmodels_row(x, y, degree, c, h):
    n = len(x)
    m = degree + 1
    u = (x - c) / h
    V = np.polynomial.legendre.legvander(u, degree)
    res = sm.OLS(y, V).fit()
    influence = res.get_influence()
    hat = influence.hat_matrix_diag
    with np.errstate(all="ignore"):
        press = float(np.sqrt(np.sum((res.resid / (1 - hat)) ** 2) / n))
        k = m + 1
        fig = {
            "r2": float(res.rsquared),
            "adj_r2": float(res.rsquared_adj),
            "rms": float(np.sqrt(res.ssr / n)),
            "aicc": float(res.aic + 2 + 2 * k * (k + 1) / (n - k - 1)) if n - k - 1 > 0 else None,
            "bic": float(res.bic + math.log(n)),
            "press_rms": press,
        }
    return fig, res


NAMES = ["r2", "adj_r2", "rms", "aicc", "bic", "press_rms"]


def scale(name, value, n):
    if name in ("r2", "adj_r2"):
        return max(abs(value), mpf(1))
    if name in ("aicc", "bic"):
        return max(abs(value), mpf(n))
    return abs(value)


def recommended(rows):
    values = [(d, f["aicc"]) for d, determined, f in rows if determined and f["aicc"] is not None]
    if not values:
        return 0
    least = min(v for _, v in values)
    return min(d for d, v in values if v <= least + 2)


def make(name, description, points, band_degrees):
    xs = [stored(px) for px, _ in points]
    ys = [stored(py) for _, py in points]
    n = len(points)
    x = np.array([float(px) for px, _ in points])
    y = np.array([float(py) for _, py in points])
    x_min, x_max = min(xs), max(xs)
    c = (x_min + x_max) / 2
    h = (x_max - x_min) / 2
    # Carrying a degree-20 fit back to powers of x cancels about
    # 20 log10(|c| / h) digits.
    mp.dps = 50 + int(MAX_DEGREE * math.log10(1 + abs(float(c)) / float(h))) + 10
    first_x = xs[0]
    limit = 1 + sum(1 for v in xs[1:] if v != first_x)
    top = min(limit - 1, MAX_DEGREE)
    lines = [
        "# Written by scripts/make_degree_comparison_fixtures.py; do not edit: change the script and run it again.",
        "# " + description,
        "set " + name,
    ]
    lines += ["point %s %s" % p for p in points]
    rows = []
    T_cache = {}
    results = {}
    for degree in range(1, top + 1):
        exact, digits, largest_leverage = exact_row(xs, ys, degree, c, h, T_cache)
        fig, res = statsmodels_row(x, y, degree, float(c), float(h))
        results[degree] = res
        determined = digits >= DETERMINED_DIGITS
        # statsmodels' leverages are doubles: 1 - h keeps that many digits fewer.
        leverage_loss = 0
        if largest_leverage < 1:
            leverage_loss = max(0, int(mp.ceil(-mp.log10(1 - largest_leverage))))
        written = {}
        worst = 99
        for key in NAMES:
            if exact[key] is None:
                written[key] = None
                continue
            value = fig[key]
            if value is None or not math.isfinite(value):
                sys.exit("%s degree %d: statsmodels has no %s where it is defined" % (name, degree, key))
            s = scale(key, exact[key], n)
            error = abs(mpf(value) - exact[key])
            agree = 99 if error == 0 else int(mp.floor(-mp.log10(error / s))) if s > 0 else 99
            worst = min(worst, agree)
            needed = CHECK_DIGITS - (leverage_loss if key == "press_rms" else 0)
            if determined and agree < needed:
                sys.exit("%s degree %d: statsmodels and mpmath share %d digits of %s (%r, %s)" %
                         (name, degree, agree, key, value, mp.nstr(exact[key], 20)))
            written[key] = exact[key]
        rows.append((degree, determined, written))
        print("%s degree %2d: %s, %d digits, statsmodels agrees to %d" %
              (name, degree, "determined" if determined else "undetermined", digits, worst))
        fields = [ABSENT if written[key] is None else mp.nstr(written[key], 17, strip_zeros=False)
                  for key in NAMES]
        lines.append("row %d %s %d %s" % (degree, "determined" if determined else "undetermined", digits,
                                          " ".join(fields)))
        fields = [ABSENT if written[key] is None else repr(fig[key]) for key in NAMES]
        lines.append("statsmodels %d %d %s" % (degree, worst, " ".join(fields)))
    lines.append("recommended %d" % recommended(rows))
    for degree in band_degrees:
        grid = np.linspace(float(x_min), float(x_max), 11)
        V = np.polynomial.legendre.legvander((grid - float(c)) / float(h), degree)
        frame = results[degree].get_prediction(V).summary_frame(alpha=0.05)
        for gx, (_, row) in zip(grid, frame.iterrows()):
            lines.append("band %d %s %s %s %s %s %s" % (
                degree, repr(float(gx)), repr(float(row["mean"])), repr(float(row["mean_ci_lower"])),
                repr(float(row["mean_ci_upper"])), repr(float(row["obs_ci_lower"])),
                repr(float(row["obs_ci_upper"]))))
    lines.append("end")
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / (name + ".txt")).write_text("\n".join(lines) + "\n")


def main():
    for name, description, points, bands in [sample_set(), noisy_cubic_set(), filip_set(), far_set()]:
        make(name, description, points, bands)


if __name__ == "__main__":
    main()
