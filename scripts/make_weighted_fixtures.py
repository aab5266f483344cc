#!/usr/bin/python3
"""Writes the weighted fit's fixtures, tests/data/weighted/<set>.txt.

Run by hand from anywhere:  /usr/bin/python3 scripts/make_weighted_fixtures.py
(Debian's Python with python3-statsmodels, python3-numpy and python3-mpmath,
which `scripts/deps.sh fixtures` installs; `make test` only reads the files it
writes.) The random points come from fixed seeds and are written into the
files, so a run writes the same files.

A case is a set's points, a degree, one weight per point (written as a text,
which the program reads as it reads any number: a 64-bit significand) and
coefficients held at given values. Its answers are exact: the weighted least
squares fit of the values as the program stores them, in mpmath at 60 digits,
by the normal equations of the free powers of x against y minus the held
terms, and again as the constrained problem (the KKT system of all powers of
x with the held coefficients as equality constraints); the two must agree to
40 digits. statsmodels gives the same figures in doubles:
    WLS(y, X, weights=w).fit(): params, bse, ssr, rsquared, rsquared_adj, llf,
    and get_prediction(X0, weights=w0): predicted_mean, var_pred_mean and
    se_obs^2, the variance of a new observation of weight w0;
    normalized_cov_params for the standard errors when sigma is known.
X holds the free columns: without a held coefficient the powers of
u = (x - c)/h (c the middle of the x range, h half of it), whose params and
covariance are carried to powers of x exactly (in plain powers of x the
columns of x far from 0 cost statsmodels its digits); with one, the free
powers (x/h)^k, k not held, against y minus the held terms. For A0 = 0 that
is regression through the origin with the intercept column dropped, which is
what statsmodels does. A case that holds a power above 0 is checked in mpmath
only: statsmodels would measure its R^2 on y minus the held terms, not on y
(centred, or about A0). Every statsmodels value must agree with the
exact one to 1e-9 relative (R^2 and adjusted R^2 against 1), or the run
stops.

Figures (p free coefficients, n points, w the weights, e the residuals):
    ssr       sum w e^2
    s2        ssr / (n - p)
    se        sqrt(s2 [(X^T W X)^-1]_kk), or without s2 where sigma is known
    r2        1 - ssr / sum w (y - ybar_w)^2 with a free constant,
              1 - ssr / sum w (y - A0)^2 with A0 held
    adj_r2    1 - (1 - r2)(n - 1)/(n - p), free constant; (1 - r2) n/(n - p) else
    m2lnl     -2 llf = n (ln 2 pi + ln(ssr/n) + 1) - sum ln w, k = p + 1;
              sigma known: ssr + sum ln(2 pi / w), k = p
    aicc      m2lnl + 2k + 2k(k + 1)/(n - k - 1), "-" where n - k - 1 <= 0
    bic       m2lnl + k ln n
    press     sum w (e / (1 - h))^2, h_ii = w_i x_i^T (X^T W X)^-1 x_i
    quantile  Student's t for 97.5 % at n - p, by inverting the regularised
              incomplete beta function in mpmath; 1.959963984540054 (the
              normal quantile) where sigma is known
    interval  coef -+ quantile se
    band      at x0 with weight w0: the fitted mean, v = x0^T (X^T W X)^-1 x0,
              the confidence half-width quantile sqrt(s2 v) and the prediction
              half-width quantile sqrt(s2 / w0 + s2 v)

A record per line, fields separated by one space, '#' starts a comment:
    set <name>
    point <x text> <y text> <sigma text or ->      in table order
    case <name>
    degree <d>
    scheme <sigma|inv_x|inv_x2|inv_y|inv_y2|one>
    known <0|1>                                    sigma stated known
    weight <w text>                                one per point, in table order
    held <k> <value text>
    coef <k> <exact> <statsmodels or ->            every k = 0..d, held ones too
    se <k> <exact> <statsmodels or ->              free k only
    figure <name> <exact or -> <statsmodels or ->  ssr r2 adj_r2 m2lnl aicc bic press quantile
    interval <k> <low> <high>                      free k only
    band <x0> <w0> <mean> <v> <confidence> <prediction> <sm mean or -> <sm v or -> <sm obs variance or ->
    end
Exact values carry 20 significant digits, statsmodels' doubles 17.
"""

import math
import random
from fractions import Fraction
from pathlib import Path

import numpy as np
import statsmodels.api as sm
from mpmath import mp, mpf

from make_accurate_fixtures import stored

OUT = Path(__file__).resolve().parent.parent / "tests" / "data" / "weighted"
REFERENCE = Path(__file__).resolve().parent.parent / "tests" / "data" / "reference-fits"
WORK_DIGITS = 60
AGREE_DIGITS = 40
STATSMODELS_RELATIVE = 1e-9
NORMAL_QUANTILE = "1.959963984540054"
ABSENT = "-"

mp.dps = WORK_DIGITS


def to_mpf(fraction):
    return mpf(fraction.numerator) / mpf(fraction.denominator)


def text17(value):
    return repr(float(value))


def exact_text(value):
    return mp.nstr(value, 20, min_fixed=-4, max_fixed=20) if value != 0 else "0"


# The data sets -----------------------------------------------------------------

def decades_set():
    """sigma spanning three decades."""
    rng = random.Random(1729)
    points = []
    for i in range(25):
        x = i + 1
        sigma = float("%.3g" % (10 ** (-1 + 3 * i / 24)))
        y = 400 + 2 * x - 0.05 * x * x + 0.001 * x ** 3 + rng.gauss(0, sigma)
        points.append((str(x), "%.10g" % y, repr(sigma)))
    return "decades", "x = 1 ... 25, sigma from 0.1 to 100 evenly in its logarithm, seed 1729", points


def far_set():
    """x far from 0 against its spread."""
    rng = random.Random(4242)
    points = []
    for i in range(40):
        x = 1000 + 0.5 * i
        t = (x - 1010) / 10
        sigma = float("%.3g" % (0.1 + 0.2 * (i % 5)))
        y = 500 + 40 * t - 12 * t * t + rng.gauss(0, sigma)
        points.append((repr(x), "%.12g" % y, repr(sigma)))
    return "far", "x = 1000 + 0.5 i, 40 points; sigma 0.1 ... 0.9 in turn, seed 4242", points


def nist_set(name):
    points = []
    for line in (REFERENCE / (name + ".txt")).read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        x, y = line.split()
        points.append((x, y, None))
    return name, "NIST StRD " + name + ", as the reference file writes it", points


# Weights -----------------------------------------------------------------------

def weight_texts(points, scheme):
    texts = []
    for x, y, sigma in points:
        xv, yv = stored(x), stored(y)
        if scheme == "sigma":
            w = 1 / stored(sigma) ** 2
        elif scheme == "inv_x":
            w = 1 / xv
        elif scheme == "inv_x2":
            w = 1 / xv ** 2
        elif scheme == "inv_y":
            w = 1 / yv
        elif scheme == "inv_y2":
            w = 1 / yv ** 2
        else:
            w = Fraction(1)
        assert w > 0
        texts.append(text17(w))
    return texts


def scheme_weight(scheme, x0, fitted):
    """The weight of a new point at x0 (fitted: the curve there)."""
    if scheme == "inv_x":
        return 1 / x0
    if scheme == "inv_x2":
        return 1 / x0 ** 2
    if scheme == "inv_y":
        return 1 / fitted
    if scheme == "inv_y2":
        return 1 / fitted ** 2
    return Fraction(1)


# Exact fit ---------------------------------------------------------------------

def student_quantile(freedom):
    """t with P(T <= t) = 0.975 at `freedom` degrees of freedom."""
    nu = mpf(freedom)

    def upper_tail(t):
        return mp.betainc(nu / 2, mpf(1) / 2, 0, nu / (nu + t * t), regularized=True) / 2 - mpf("0.025")

    return mp.findroot(upper_tail, mpf(2) if freedom > 2 else mpf(4))


def exact_fit(xs, ys, ws, degree, held):
    """The free-column route: a dict of the exact answers."""
    n = len(xs)
    m = degree + 1
    free = [k for k in range(m) if k not in held]
    p = len(free)
    target = [y - sum(v * x ** k for k, v in held.items()) for x, y in zip(xs, ys)]
    G = mp.matrix(p, p)
    b = mp.matrix(p, 1)
    for x, y, w in zip(xs, target, ws):
        row = [x ** k for k in free]
        for a in range(p):
            b[a] += w * row[a] * y
            for c in range(p):
                G[a, c] += w * row[a] * row[c]
    Gi = mp.inverse(G)
    sol = Gi * b
    coef = [mpf(0)] * m
    for k, v in held.items():
        coef[k] = v
    for a, k in enumerate(free):
        coef[k] = sol[a]
    return coef, free, Gi


def kkt_fit(xs, ys, ws, degree, held):
    """The constrained problem: all powers of x, the held ones as constraints."""
    m = degree + 1
    h = len(held)
    K = mp.matrix(m + h, m + h)
    r = mp.matrix(m + h, 1)
    for x, y, w in zip(xs, ys, ws):
        row = [x ** k for k in range(m)]
        for a in range(m):
            r[a] += 2 * w * row[a] * y
            for c in range(m):
                K[a, c] += 2 * w * row[a] * row[c]
    for i, (k, v) in enumerate(sorted(held.items())):
        K[m + i, k] = 1
        K[k, m + i] = 1
        r[m + i] = v
    sol = mp.lu_solve(K, r)
    return [sol[k] for k in range(m)]


def polynomial(coef, x):
    return sum(c * x ** k for k, c in enumerate(coef))


def figures(xs, ys, ws, coef, free, Gi, held, known):
    n = len(xs)
    p = len(free)
    e = [y - polynomial(coef, x) for x, y in zip(xs, ys)]
    ssr = sum(w * r * r for w, r in zip(ws, e))
    s2 = ssr / (n - p) if n > p else None
    scale = mpf(1) if known else s2
    fig = {"ssr": ssr}
    constant_free = 0 not in held
    if constant_free:
        mean = sum(w * y for w, y in zip(ws, ys)) / sum(ws)
        tss = sum(w * (y - mean) ** 2 for w, y in zip(ws, ys))
    else:
        tss = sum(w * (y - held[0]) ** 2 for w, y in zip(ws, ys))
    fig["r2"] = 1 - ssr / tss
    if n > p:
        fig["adj_r2"] = 1 - (1 - fig["r2"]) * ((n - 1) if constant_free else n) / (n - p)
    else:
        fig["adj_r2"] = None
    if known:
        m2lnl = ssr + sum(mp.log(2 * mp.pi / w) for w in ws)
        k = p
    else:
        m2lnl = n * (mp.log(2 * mp.pi) + mp.log(ssr / n) + 1) - sum(mp.log(w) for w in ws)
        k = p + 1
    fig["m2lnl"] = m2lnl
    fig["aicc"] = m2lnl + 2 * k + mpf(2 * k * (k + 1)) / (n - k - 1) if n - k - 1 > 0 else None
    fig["bic"] = m2lnl + k * mp.log(n)
    lev = []
    for x, w in zip(xs, ws):
        row = mp.matrix([x ** kk for kk in free])
        lev.append(w * (row.T * Gi * row)[0])
    fig["press"] = sum(w * (r / (1 - h)) ** 2 for w, r, h in zip(ws, e, lev))
    se = {}
    if scale is not None:
        for a, kk in enumerate(free):
            se[kk] = mp.sqrt(scale * Gi[a, a])
    fig["quantile"] = mpf(NORMAL_QUANTILE) if known else (student_quantile(n - p) if n > p else None)
    return fig, se, scale, e


# statsmodels -------------------------------------------------------------------

def statsmodels_fit(xs, ys, ws, degree, held, x0s, w0s, known):
    """statsmodels' figures, carried to powers of x; None where it cannot
    give the case's figures (a held power above 0)."""
    m = degree + 1
    free = [k for k in range(m) if k not in held]
    if held and set(held) != {0}:
        return None
    lo, hi = min(xs), max(xs)
    c, h = (lo + hi) / 2, (hi - lo) / 2
    if not held:
        # powers of u = (x - c)/h; T[k][j]: x^k in u^j
        def columns(x):
            u = (x - c) / h
            return [u ** j for j in range(m)]
        T = [[mpf(0)] * m for _ in range(m)]
        for j in range(m):
            for k in range(j + 1):
                T[k][j] = mpf(math.comb(j, k)) * (-c) ** (j - k) / h ** j
    else:
        s = max(abs(x) for x in xs)

        def columns(x):
            return [(x / s) ** k for k in free]
        T = [[mpf(0)] * len(free) for _ in range(m)]
        for a, k in enumerate(free):
            T[k][a] = 1 / s ** k
    target = [y - sum(v * x ** k for k, v in held.items()) for x, y in zip(xs, ys)]
    X = np.array([[float(v) for v in columns(x)] for x in xs])
    Y = np.array([float(v) for v in target])
    W = np.array([float(w) for w in ws])
    res = sm.WLS(Y, X, weights=W).fit()
    q = X.shape[1]

    def carry(vector):
        return [sum(T[k][j] * mpf(float(vector[j])) for j in range(q)) for k in range(m)]

    def carry_cov(cov):
        return [[sum(T[k][a] * mpf(float(cov[a, b])) * T[l][b] for a in range(q) for b in range(q))
                 for l in range(m)] for k in range(m)]

    params = carry(res.params)
    for k, v in held.items():
        params[k] = v
    cov = carry_cov(res.normalized_cov_params if known else res.cov_params())
    out = {"coef": params, "se": {k: mp.sqrt(cov[k][k]) for k in free}, "ssr": mpf(float(res.ssr)),
           "r2": mpf(float(res.rsquared)), "adj_r2": mpf(float(res.rsquared_adj))}
    if not known:
        out["m2lnl"] = -2 * mpf(float(res.llf))
    X0 = np.array([[float(v) for v in columns(x)] for x in x0s])
    W0 = np.array([float(w) for w in w0s])
    pred = res.get_prediction(X0, weights=W0)
    held_at = [sum(v * x ** k for k, v in held.items()) for x in x0s]
    if known:
        ncov = res.normalized_cov_params
        v = [float(X0[i] @ ncov @ X0[i]) for i in range(len(x0s))]
        obs = [v[i] + 1 / float(W0[i]) for i in range(len(x0s))]
    else:
        v = [float(var) / float(res.scale) for var in pred.var_pred_mean]
        obs = [float(se) ** 2 for se in pred.se_obs]
    out["band"] = [(mpf(float(pred.predicted_mean[i])) + held_at[i], mpf(v[i]), mpf(obs[i]))
                   for i in range(len(x0s))]
    out["scale"] = mpf(float(res.scale))
    return out


def agree(name, exact, approx, against_one=False):
    if exact is None or approx is None:
        return
    size = mpf(1) if against_one else abs(exact)
    if abs(exact - approx) > STATSMODELS_RELATIVE * size and abs(exact - approx) > mpf(10) ** -300:
        raise SystemExit("statsmodels and mpmath disagree on %s: %s against %s" %
                         (name, mp.nstr(approx, 17), mp.nstr(exact, 20)))


# Cases -------------------------------------------------------------------------

CASES = {
    "decades": [
        ("sigma_d2", 2, "sigma", False, {}),
        ("sigma_d3", 3, "sigma", False, {}),
        ("sigma_known_d3", 3, "sigma", True, {}),
        ("inv_x_d2", 2, "inv_x", False, {}),
        ("inv_x2_d2", 2, "inv_x2", False, {}),
        ("inv_y_d3", 3, "inv_y", False, {}),
        ("inv_y2_d3", 3, "inv_y2", False, {}),
        ("one_d5", 5, "one", False, {}),
        ("sigma_held_a0_d2", 2, "sigma", False, {0: "398.5"}),
        ("sigma_held_a2_d3", 3, "sigma", False, {2: "-0.04"}),
        ("inv_x_held_a1_a3_d3", 3, "inv_x", False, {1: "2", 3: "0.001"}),
        ("one_held_a0_a2_d4", 4, "one", False, {0: "400", 2: "-0.05"}),
    ],
    "far": [
        ("sigma_d2", 2, "sigma", False, {}),
        ("sigma_known_d2", 2, "sigma", True, {}),
        ("inv_x_d2", 2, "inv_x", False, {}),
        ("inv_x2_d3", 3, "inv_x2", False, {}),
        ("inv_y_d2", 2, "inv_y", False, {}),
        ("inv_y2_d2", 2, "inv_y2", False, {}),
        ("one_d2", 2, "one", False, {}),
    ],
    # y = x + 70 exactly: only the line through the origin leaves residuals.
    "noint1": [
        ("one_origin", 1, "one", False, {0: "0"}),
        ("inv_x_origin", 1, "inv_x", False, {0: "0"}),
        ("inv_x2_origin", 1, "inv_x2", False, {0: "0"}),
        ("inv_y_origin", 1, "inv_y", False, {0: "0"}),
        ("inv_y2_origin", 1, "inv_y2", False, {0: "0"}),
    ],
    "noint2": [
        ("one_origin", 1, "one", False, {0: "0"}),
        ("inv_y_origin", 1, "inv_y", False, {0: "0"}),
        ("one_d1", 1, "one", False, {}),
        ("inv_x_d1", 1, "inv_x", False, {}),
        ("inv_x2_d1", 1, "inv_x2", False, {}),
        ("inv_y2_d1", 1, "inv_y2", False, {}),
    ],
}


def write_set(name, description, points):
    lines = ["# Written by scripts/make_weighted_fixtures.py; do not edit: change the script and run it again.",
             "# " + description, "set " + name]
    for x, y, sigma in points:
        lines.append("point %s %s %s" % (x, y, sigma if sigma is not None else ABSENT))
    xs = [to_mpf(stored(x)) for x, _, _ in points]
    ys = [to_mpf(stored(y)) for _, y, _ in points]
    n = len(points)
    for case, degree, scheme, known, held_texts in CASES[name]:
        wtexts = weight_texts(points, scheme)
        ws = [to_mpf(stored(w)) for w in wtexts]
        held = {k: to_mpf(stored(v)) for k, v in held_texts.items()}
        coef, free, Gi = exact_fit(xs, ys, ws, degree, held)
        constrained = kkt_fit(xs, ys, ws, degree, held)
        for k in range(degree + 1):
            if abs(coef[k] - constrained[k]) > mpf(10) ** -AGREE_DIGITS * max(abs(c) for c in coef):
                raise SystemExit("%s/%s: the constrained fit differs at x^%d" % (name, case, k))
        fig, se, scale, _ = figures(xs, ys, ws, coef, free, Gi, held, known)
        # Bands at 7 x evenly over the points' range, and one beyond it.
        lo, hi = min(xs), max(xs)
        x0s = [lo + (hi - lo) * i / 6 for i in range(7)] + [hi + (hi - lo) / 4]
        x0s = [to_mpf(stored(text17(x))) for x in x0s]
        w0s = []
        for x0 in x0s:
            f = polynomial(coef, x0)
            w0s.append(to_mpf(stored(text17(scheme_weight(scheme, x0, f)))))
        smr = statsmodels_fit(xs, ys, ws, degree, held, x0s, w0s, known)
        label = "%s/%s" % (name, case)
        lines += ["case " + case, "degree %d" % degree, "scheme " + scheme, "known %d" % int(known)]
        lines += ["weight " + w for w in wtexts]
        lines += ["held %d %s" % (k, v) for k, v in sorted(held_texts.items())]
        for k in range(degree + 1):
            sm_value = ABSENT
            if smr is not None:
                agree(label + " coef %d" % k, coef[k], smr["coef"][k])
                sm_value = text17(smr["coef"][k])
            lines.append("coef %d %s %s" % (k, exact_text(coef[k]), sm_value))
        for k in free:
            if k not in se:
                continue
            sm_value = ABSENT
            if smr is not None:
                agree(label + " se %d" % k, se[k], smr["se"][k])
                sm_value = text17(smr["se"][k])
            lines.append("se %d %s %s" % (k, exact_text(se[k]), sm_value))
        for key in ("ssr", "r2", "adj_r2", "m2lnl", "aicc", "bic", "press", "quantile"):
            value = fig[key]
            sm_value = ABSENT
            if smr is not None and key in smr and value is not None:
                agree(label + " " + key, value, smr[key], against_one=key in ("r2", "adj_r2"))
                sm_value = text17(smr[key])
            lines.append("figure %s %s %s" % (key, exact_text(value) if value is not None else ABSENT, sm_value))
        if fig["quantile"] is not None and se:
            for k in free:
                half = fig["quantile"] * se[k]
                lines.append("interval %d %s %s" % (k, exact_text(coef[k] - half), exact_text(coef[k] + half)))
        if scale is not None:
            q = fig["quantile"]
            for i, (x0, w0) in enumerate(zip(x0s, w0s)):
                row = mp.matrix([x0 ** k for k in free])
                v = (row.T * Gi * row)[0]
                mean = polynomial(coef, x0)
                confidence = q * mp.sqrt(scale * v)
                prediction = q * mp.sqrt(scale / w0 + scale * v)
                sm_text = [ABSENT] * 3
                if smr is not None:
                    sm_mean, sm_v, sm_obs = smr["band"][i]
                    agree(label + " band mean", mean, sm_mean)
                    agree(label + " band v", v, sm_v)
                    agree(label + " band obs", scale / w0 + scale * v, sm_obs)
                    sm_text = [text17(sm_mean), text17(sm_v), text17(sm_obs)]
                lines.append("band %s %s %s %s %s %s %s" % (text17(x0), text17(w0), exact_text(mean),
                                                            exact_text(v), exact_text(confidence),
                                                            exact_text(prediction), " ".join(sm_text)))
        lines.append("end")
        print("%-28s n=%d degree %d: checked" % (label, n, degree))
    (OUT / (name + ".txt")).write_text("\n".join(lines) + "\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for make in (decades_set, far_set, lambda: nist_set("noint1"), lambda: nist_set("noint2")):
        write_set(*make())


if __name__ == "__main__":
    main()
