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
    figures <degree> <digits of r2> ... <digits of press_rms> <least 1 - h_ii> <kappa>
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
# statsmodels works in doubles, 11 bits fewer than the program's values: it
# is held to CHECK_DIGITS only on rows whose data determine this many.
STATSMODELS_DIGITS = 14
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
    return "sample", "the program's own sample: 8 points", list(zip(xs, ys)), [2, 5], None


def noisy_cubic_set():
    rng = random.Random(20240611)
    points = []
    for i in range(200):
        x = -3 + 6 * i / 199 + rng.uniform(-0.01, 0.01)
        y = 0.5 * x ** 3 - 2 * x ** 2 + x + 4 + rng.gauss(0, 1.5)
        points.append((text17(x), text17(y)))
    return "noisy_cubic", "a cubic with Gaussian noise, 200 points, seed 20240611", points, [3, 6], None


def filip_set():
    points = []
    for line in (REFERENCE / "filip.txt").read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        x, y = line.split()
        points.append((x, y))
    return "filip", "NIST StRD Filip, 82 points (x and y as the reference file writes them)", points, [10], None


def far_set():
    rng = random.Random(77)
    points = []
    for i in range(40):
        x = 1000000 + 0.25 * i
        t = (x - 1000005) / 5
        y = 300 + 20 * t - 7 * t * t + 3 * math.sin(2 * t) + rng.gauss(0, 0.3)
        points.append((text17(x), text17(y)))
    return "far", "x = 1e6 + 0.25 i, 40 points: far from 0 against the spread; noise 0.3, seed 77", points, [2, 3], None


def log_spaced_points():
    rng = random.Random(5)
    points = []
    for i in range(61):
        x = 10 ** (-3 + 6 * i / 60)
        points.append((x, 1 / (1 + x / 10) + rng.gauss(0, 0.01)))
    return points


def log_spaced_set():
    points = [(text17(x), text17(y)) for x, y in log_spaced_points()]
    return ("log_spaced", "61 log-spaced x from 1e-3 to 1e3, y = 1/(1 + x/10) with noise 0.01, seed 5: "
            "leverages within 1e-16 ... 1e-42 of 1 from degree 12 on", points, [], 160)


def log_spaced_15_set():
    points = [("%.15g" % x, "%.15g" % y) for x, y in log_spaced_points()]
    return "log_spaced_15", "the same points saved to 15 significant digits", points, [], 160


def clustered_set():
    rng = random.Random(31)
    points = []
    for cluster in range(6):
        for _ in range(6):
            x = 10 * cluster + rng.uniform(0, 0.001)
            points.append((text17(x), text17(math.sin(x / 9) + rng.gauss(0, 0.02))))
    return ("clustered", "36 x in 6 clusters 1e-3 wide, 10 apart; y = sin(x/9) with noise 0.02, seed 31",
            points, [], 140)


def tight_clusters_set():
    rng = random.Random(47)
    points = []
    for cluster in range(6):
        for _ in range(6):
            x = 1 + 10 * cluster + rng.uniform(0, 5e-11)
            points.append((text17(x), text17(math.sin(x / 9) + rng.gauss(0, 0.02))))
    return ("tight_clusters", "36 x in 6 clusters 5e-11 wide, 10 apart; y = sin(x/9) with noise 0.02, seed 47: "
            "Legendre columns conditioned beyond 1e30 from degree 18 on", points, [], 200)


def years_set():
    points = [(str(x), str((x - 2010) ** 2)) for x in range(1990, 2031)]
    return "years", "y = (x - 2010)^2 at the years 1990 ... 2030: exact from degree 2", points, [], None


def cube_set():
    points = [(str(x), str(x ** 3)) for x in range(0, 25)]
    return "cube", "y = x^3 at x = 0 ... 24: exact from degree 3", points, [], None


def short_exact_set():
    points = [(str(x), str(x * x)) for x in range(0, 5)]
    return ("short_exact", "y = x^2 at x = 0 ... 4: exact from degree 2, where 5 points leave no AICc",
            points, [], None)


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
    fig["rss"] = rss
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
    if rss == 0:
        # An exact fit leaves no residual to predict.
        resid = [mpf(0)] * n
        if fig["press_rms"] is not None:
            fig["press_rms"] = mpf(0)
    slack = min(1 - v for v in lev)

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
    figure_digits = determination(xm, ym, rows, drows, norms, Gi, coef, resid, lev, rss, tss, fig, n, m, hm)
    return fig, digits, max(lev), figure_digits, slack, kappa


def determination(xm, ym, rows, drows, norms, Gi, coef, resid, lev, rss, tss, fig, n, m, hm):
    """The digits to which the stored data determine each figure: the
    first-order change of the figure when every x_i and y_i moves by its own
    rounding, 2^-64 |x_i| and 2^-64 |y_i|, each in the worst direction.

    With B the scaled columns, M = I - B G^-1 B^T and e = M y, moving row i
    of B by da (x_i by dx) changes e by -(M_i s_i + g e_i) dx and h_j by
    2 M_ji g_j dx, s_i the fitted curve's slope at x_i and g = B G^-1 da/dx;
    moving y_i changes e by M_i dy. RSS follows as 2 e^T de, PRESS as
    sum_j 2 r_j (de_j + r_j dh_j) / (1 - h_j), r_j = e_j / (1 - h_j)."""
    B = [[r[j] / norms[j] for j in range(m)] for r in rows]
    dB = [[d[j] / hm / norms[j] for j in range(m)] for d in drows]
    GiB = [[sum(Gi[a, b] * B[i][b] for b in range(m)) for a in range(m)] for i in range(n)]
    mean = sum(ym) / n
    with_press = fig["press_rms"] is not None
    if with_press:
        r = [e / (1 - v) for e, v in zip(resid, lev)]
        d = [e / (1 - v) ** 2 for e, v in zip(resid, lev)]
        # M d
        Btd = [sum(B[i][a] * d[i] for i in range(n)) for a in range(m)]
        GiBtd = [sum(Gi[a, b] * Btd[b] for b in range(m)) for a in range(m)]
        Md = [d[i] - sum(B[i][a] * GiBtd[a] for a in range(m)) for i in range(n)]
    grads = {key: [] for key in ("rss", "tss", "press")}
    for i in range(n):
        slope = sum(coef[j] * drows[i][j] for j in range(m)) / hm
        grads["rss"].append((-2 * resid[i] * slope, 2 * resid[i]))
        grads["tss"].append((mpf(0), 2 * (ym[i] - mean)))
        if not with_press:
            continue
        Gda = [sum(Gi[a, b] * dB[i][b] for b in range(m)) for a in range(m)]
        g = [sum(B[j][a] * Gda[a] for a in range(m)) for j in range(n)]
        Mi = [(1 if j == i else 0) - sum(B[j][a] * GiB[i][a] for a in range(m)) for j in range(n)]
        dpx = 0
        for j in range(n):
            de = -(Mi[j] * slope + g[j] * resid[i])
            dh = 2 * Mi[j] * g[j]
            dpx += 2 * r[j] * (de + r[j] * dh) / (1 - lev[j])
        grads["press"].append((dpx, 2 * Md[i]))
    press = sum(v * v for v in r) if with_press else None
    k = m + 1

    def bound(combine):
        total = mpf(0)
        for i in range(n):
            gx, gy = combine(i)
            total += abs(gx) * abs(xm[i]) + abs(gy) * abs(ym[i])
        return total * mpf(2) ** -SIGNIFICAND_BITS

    def parts(key, i):
        return grads[key][i]

    bounds = {}
    if tss > 0:
        def r2(i):
            (rx, ry), (tx, ty) = parts("rss", i), parts("tss", i)
            return (-rx / tss + rss * tx / tss ** 2, -ry / tss + rss * ty / tss ** 2)
        bounds["r2"] = bound(r2)
        if n > m:
            bounds["adj_r2"] = bounds["r2"] * mpf(n - 1) / (n - m)
    if rss > 0:
        relative = bound(lambda i: (parts("rss", i)[0] / rss, parts("rss", i)[1] / rss))
        bounds["rms"] = relative / 2
        bounds["aicc"] = n * relative
        bounds["bic"] = n * relative
    else:
        bounds["rms"] = mpf(0)
    if with_press:
        bounds["press_rms"] = bound(lambda i: (parts("press", i)[0] / press, parts("press", i)[1] / press)) / 2 \
            if press > 0 else mpf(0)
    digits = {}
    for key in NAMES:
        if fig.get(key) is None:
            digits[key] = 99
            continue
        b = bounds.get(key, mpf(0))
        s = scale(key, fig[key], n) if key not in ("rms", "press_rms") else mpf(1)
        digits[key] = 99 if b == 0 or s == 0 else min(99, int(mp.floor(-mp.log10(b / s))))
    return digits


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


def recommended(rows, n):
    """The rule over every row: an exact fit (RSS = 0) where the degree has an
    AICc (n - k - 1 > 0) counts as AICc = -infinity; else the smallest degree
    within 2 of the least AICc."""
    exact = [d for d, f in rows if f["rss"] == 0 and n - (d + 2) - 1 > 0]
    if exact:
        return min(exact)
    values = [(d, f["aicc"]) for d, f in rows if f["aicc"] is not None]
    if not values:
        return 0
    least = min(v for _, v in values)
    # The choice must not hang on digits the data leave open.
    for d, v in values:
        if abs(v - (least + 2)) < mpf("0.01"):
            sys.exit("degree %d: AICc %s lies at the edge of the rule" % (d, mp.nstr(v, 20)))
    return min(d for d, v in values if v <= least + 2)


def make(name, description, points, band_degrees, dps):
    mp.dps = 250  # enough bits to hold every stored value exactly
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
    mp.dps = dps or 50 + int(MAX_DEGREE * math.log10(1 + abs(float(c)) / float(h))) + 10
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
        exact, digits, largest_leverage, figure_digits, slack, kappa = exact_row(xs, ys, degree, c, h, T_cache)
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
            strict = determined and digits >= STATSMODELS_DIGITS
            if value is None or not math.isfinite(value):
                if strict:
                    sys.exit("%s degree %d: statsmodels has no %s where it is defined" % (name, degree, key))
                worst = -99
                written[key] = exact[key]
                continue
            s = scale(key, exact[key], n)
            error = abs(mpf(value) - exact[key])
            agree = 99 if error == 0 else int(mp.floor(-mp.log10(error / s))) if s > 0 else 99
            worst = min(worst, agree)
            needed = CHECK_DIGITS - (leverage_loss if key == "press_rms" else 0)
            if strict and agree < needed:
                sys.exit("%s degree %d: statsmodels and mpmath share %d digits of %s (%r, %s)" %
                         (name, degree, agree, key, value, mp.nstr(exact[key], 20)))
            written[key] = exact[key]
        rows.append((degree, dict(written, rss=exact["rss"])))
        print("%s degree %2d: %s, %d digits, statsmodels agrees to %d; figures determined to %s" %
              (name, degree, "determined" if determined else "undetermined", digits, worst,
               " ".join(str(figure_digits[key]) for key in NAMES)))
        fields = [ABSENT if written[key] is None else mp.nstr(written[key], 17, strip_zeros=False)
                  for key in NAMES]
        lines.append("row %d %s %d %s" % (degree, "determined" if determined else "undetermined", digits,
                                          " ".join(fields)))
        fields = [ABSENT if written[key] is None or fig[key] is None else repr(fig[key]) for key in NAMES]
        lines.append("statsmodels %d %d %s" % (degree, worst, " ".join(fields)))
        lines.append("figures %d %s %s %s" % (degree, " ".join(str(figure_digits[key]) for key in NAMES),
                                              mp.nstr(slack, 5), mp.nstr(kappa, 5)))
    lines.append("recommended %d" % recommended(rows, n))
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
    sets = [sample_set(), noisy_cubic_set(), filip_set(), far_set(), log_spaced_set(), log_spaced_15_set(),
            clustered_set(), tight_clusters_set(), years_set(), cube_set(), short_exact_set()]
    wanted = sys.argv[1:]
    for name, description, points, bands, dps in sets:
        if not wanted or name in wanted:
            make(name, description, points, bands, dps)


if __name__ == "__main__":
    main()
