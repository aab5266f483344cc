#pragma once
// Exact least-squares answers for the accurate solver's tests, read from
// tests/data/accurate/<family>.txt. scripts/make_accurate_fixtures.py writes
// those files with mpmath; the tests only read them.
//
// A file is a list of records, one a line, fields separated by one space,
// '#' lines are comments:
//   case <name>, degree <d>, kind <kind>, condition <c>,
//   point <x text> <y text>                 (n lines, in table order)
//   coef <k> <a_k> <digits or zero>         (k = 0..d)
//   centre <c>, scale <s>,
//   centred <k> <hi> <lo>                   (k = 0..d)
//   rss, rms, r2 (or -), worst <point> <largest |r|> <second largest |r|>,
//   se <k> <value>                          (k = 0..d, only when n > d + 1)
//   end
// A malformed file throws std::runtime_error naming the file and line.

#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/number_text.h"
#include "core/point_table.h"
#include "core/working_state.h"

namespace zorvell::test {

enum class AccurateKind {
    Determined,  // every nonzero coefficient has 13 digits or more
    Partial,  // some have fewer, none fewer than 1
    RefuseMapping,  // some power coefficient has no determined digit
};

struct AccurateCase {
    std::string name;
    int degree = 0;
    AccurateKind kind = AccurateKind::Determined;
    double condition = 0;  // 2-norm condition of the mapped, column-scaled design matrix
    std::vector<std::string> xTexts, yTexts;  // exactly what the table holds

    // y = sum coef[k] x^k, exact to 30 digits (then rounded to long double).
    std::vector<long double> coef;
    // The significant digits of coef[k] the stored data determine; unused
    // where exactZero[k] (the coefficient is exactly 0).
    std::vector<int> digits;
    std::vector<bool> exactZero;

    // y = sum (centredHi[k] + centredLo[k]) ((x - centre)/scale)^k
    double centre = 0, scale = 0;
    std::vector<double> centredHi, centredLo;

    long double rss = 0, rms = 0;
    long double r2 = 0;
    bool r2Defined = false;  // false when every y is the same
    int worstPoint = 0;  // 1-based, the first of equal largest residuals
    long double largestResidual = 0, secondResidual = 0;  // absolute values
    std::vector<long double> se;  // standard errors of coef; empty unless n > degree + 1

    int PointCount() const { return static_cast<int>(xTexts.size()); }

    // The points typed into the table at the case's degree.
    void LoadInto(PointTable& t) const {
        t.ParamCount = PointCount();
        t.CoefCount = degree + 1;
        for (int i = 1; i <= t.ParamCount; ++i) {
            t.SetX(i, ParseNumber(xTexts[static_cast<size_t>(i - 1)]));
            t.SetY(i, ParseNumber(yTexts[static_cast<size_t>(i - 1)]));
        }
    }

    // The same into a working state, its cell texts the case's own.
    void LoadInto(WorkingState& state) const {
        LoadInto(state.Points);
        state.XTexts = xTexts;
        state.YTexts = yTexts;
    }
};

namespace accurate_cases_detail {

[[noreturn]] inline void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

inline long double Exact(const std::string& where, const std::string& text) {
    long double value;
    if (!TryParseNumber(text, value)) Fail(where, "'" + text + "' is no number");
    return value;
}

inline double Double(const std::string& where, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) Fail(where, "'" + text + "' is no double");
    return value;
}

inline int Integer(const std::string& where, const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) Fail(where, "'" + text + "' is no integer");
    return value;
}

inline AccurateKind Kind(const std::string& where, const std::string& text) {
    if (text == "determined") return AccurateKind::Determined;
    if (text == "partial") return AccurateKind::Partial;
    if (text == "refuse-mapping") return AccurateKind::RefuseMapping;
    Fail(where, "unknown kind '" + text + "'");
}

inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t space = line.find(' ', start);
        const size_t stop = space == std::string::npos ? line.size() : space;
        fields.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

}  // namespace accurate_cases_detail

// Every case of a family, in file order.
inline std::vector<AccurateCase> ReadAccurateCases(const std::string& family) {
    using namespace accurate_cases_detail;
    const std::string path = std::string(ZORVELL_TEST_DATA) + "/accurate/" + family + ".txt";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);

    std::vector<AccurateCase> cases;
    AccurateCase* open = nullptr;  // the case being read, between case and end
    // Which records a case has had: each single record exactly once.
    std::vector<std::string> seen;
    const char* const singles[] = {"degree", "kind", "condition", "centre", "scale",
                                   "rss",    "rms",  "r2",        "worst"};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Fields(line);
        const std::string& record = f[0];
        auto expect = [&](size_t count) {
            if (f.size() != count) Fail(where, record + " takes " + std::to_string(count - 1) + " fields");
        };
        if (record == "case") {
            expect(2);
            if (open) Fail(where, "case " + open->name + " has no end");
            cases.emplace_back();
            open = &cases.back();
            open->name = f[1];
            seen.clear();
            continue;
        }
        if (!open) Fail(where, record + " outside a case");
        for (const char* single : singles) {
            if (record != single) continue;
            for (const std::string& s : seen)
                if (s == record) Fail(where, record + " twice");
            seen.push_back(record);
        }
        // Indexed records come in order 0, 1, ...; the degree comes first.
        auto index = [&](size_t sofar) {
            if (open->degree == 0) Fail(where, record + " before degree");
            const int k = Integer(where, f[1]);
            if (k != static_cast<int>(sofar) || k > open->degree)
                Fail(where, record + " " + f[1] + " out of order");
        };
        if (record == "degree") {
            expect(2);
            open->degree = Integer(where, f[1]);
            if (open->degree < 1 || open->degree > 20) Fail(where, "degree " + f[1]);
        } else if (record == "kind") {
            expect(2);
            open->kind = Kind(where, f[1]);
        } else if (record == "condition") {
            expect(2);
            open->condition = Double(where, f[1]);
        } else if (record == "point") {
            expect(3);
            Exact(where, f[1]);  // the texts must be numbers the program reads
            Exact(where, f[2]);
            open->xTexts.push_back(f[1]);
            open->yTexts.push_back(f[2]);
        } else if (record == "coef") {
            expect(4);
            index(open->coef.size());
            open->coef.push_back(Exact(where, f[2]));
            const bool zero = f[3] == "zero";
            if (zero && open->coef.back() != 0) Fail(where, "a coefficient marked zero is not 0");
            open->exactZero.push_back(zero);
            open->digits.push_back(zero ? 0 : Integer(where, f[3]));
        } else if (record == "centre") {
            expect(2);
            open->centre = Double(where, f[1]);
        } else if (record == "scale") {
            expect(2);
            open->scale = Double(where, f[1]);
        } else if (record == "centred") {
            expect(4);
            index(open->centredHi.size());
            open->centredHi.push_back(Double(where, f[2]));
            open->centredLo.push_back(Double(where, f[3]));
        } else if (record == "rss") {
            expect(2);
            open->rss = Exact(where, f[1]);
        } else if (record == "rms") {
            expect(2);
            open->rms = Exact(where, f[1]);
        } else if (record == "r2") {
            expect(2);
            open->r2Defined = f[1] != "-";
            if (open->r2Defined) open->r2 = Exact(where, f[1]);
        } else if (record == "worst") {
            expect(4);
            open->worstPoint = Integer(where, f[1]);
            open->largestResidual = Exact(where, f[2]);
            open->secondResidual = Exact(where, f[3]);
        } else if (record == "se") {
            expect(3);
            index(open->se.size());
            open->se.push_back(Exact(where, f[2]));
        } else if (record == "end") {
            expect(1);
            if (seen.size() != std::size(singles)) Fail(where, "case " + open->name + " is incomplete");
            const size_t m = static_cast<size_t>(open->degree) + 1;
            if (open->coef.size() != m || open->centredHi.size() != m)
                Fail(where,
                     "case " + open->name + " needs " + std::to_string(m) + " coef and centred records");
            if (!open->se.empty() && open->se.size() != m)
                Fail(where, "case " + open->name + " needs " + std::to_string(m) + " se records or none");
            open = nullptr;
        } else {
            Fail(where, "unknown record '" + record + "'");
        }
    }
    if (open) throw std::runtime_error(path + ": case " + open->name + " has no end");
    return cases;
}

}  // namespace zorvell::test
