#pragma once
// The weighted fit's references, read from tests/data/weighted/<set>.txt,
// which scripts/make_weighted_fixtures.py writes (exact values from mpmath,
// checked against statsmodels' WLS); the tests only read them. The records:
//   set <name>
//   point <x text> <y text> <sigma text or ->
//   case <name>, degree <d>, scheme <name>, known <0|1>,
//   weight <w text>                               (one per point)
//   held <k> <value text>
//   coef <k> <exact> <statsmodels>, se <k> <exact> <statsmodels>
//   figure <name> <exact or -> <statsmodels>
//   interval <k> <low> <high>
//   band <x0> <w0> <mean> <v> <confidence> <prediction> <sm mean> <sm v> <sm obs>
//   end

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/point_table.h"
#include "core/weighted_fit.h"

namespace zorvell::test {

struct WeightedBandReference {
    long double x, weight, mean, form, confidence, prediction;
};

struct WeightedCase {
    std::string set, name, scheme;
    int degree = 0;
    bool sigmaKnown = false;
    std::vector<std::string> x, y, weight;  // texts, in table order
    std::map<int, long double> held;
    std::map<int, long double> coef, se;
    std::map<int, std::pair<long double, long double>> interval;
    std::map<std::string, std::optional<long double>> figure;
    std::vector<WeightedBandReference> bands;

    void LoadInto(PointTable& t, WeightedFitRequest& request) const {
        t.ParamCount = static_cast<int>(x.size());
        t.CoefCount = degree + 1;
        for (int i = 1; i <= t.ParamCount; ++i) {
            t.SetX(i, ParseNumber(x[static_cast<size_t>(i - 1)]));
            t.SetY(i, ParseNumber(y[static_cast<size_t>(i - 1)]));
            request.weight[i - 1] = ParseNumber(weight[static_cast<size_t>(i - 1)]);
        }
        for (const auto& [k, v] : held) request.Hold(k, v);
    }
};

inline long double WeightedNumber(const std::string& text) {
    long double v = 0;
    EXPECT_TRUE(TryParseNumber(text, v)) << text;
    return v;
}

inline std::vector<WeightedCase> ReadWeightedCases(const std::string& set) {
    std::vector<WeightedCase> cases;
    std::ifstream in(std::string(ZORVELL_TEST_DATA) + "/weighted/" + set + ".txt");
    EXPECT_TRUE(in) << set;
    std::vector<std::string> xs, ys;
    WeightedCase current;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "point") {
            std::string x, y;
            fields >> x >> y;
            xs.push_back(x);
            ys.push_back(y);
        } else if (kind == "case") {
            current = WeightedCase{};
            current.set = set;
            fields >> current.name;
            current.x = xs;
            current.y = ys;
        } else if (kind == "degree") {
            fields >> current.degree;
        } else if (kind == "scheme") {
            fields >> current.scheme;
        } else if (kind == "known") {
            int known = 0;
            fields >> known;
            current.sigmaKnown = known != 0;
        } else if (kind == "weight") {
            std::string w;
            fields >> w;
            current.weight.push_back(w);
        } else if (kind == "held" || kind == "coef" || kind == "se") {
            int k = 0;
            std::string v;
            fields >> k >> v;
            EXPECT_TRUE(fields) << line;
            auto& target = kind == "held" ? current.held : kind == "coef" ? current.coef : current.se;
            target[k] = WeightedNumber(v);
        } else if (kind == "figure") {
            std::string name, v;
            fields >> name >> v;
            EXPECT_TRUE(fields) << line;
            current.figure[name] = v == "-" ? std::nullopt : std::optional<long double>(WeightedNumber(v));
        } else if (kind == "interval") {
            int k = 0;
            std::string low, high;
            fields >> k >> low >> high;
            EXPECT_TRUE(fields) << line;
            current.interval[k] = {WeightedNumber(low), WeightedNumber(high)};
        } else if (kind == "band") {
            std::string v[6];
            for (std::string& w : v) fields >> w;
            EXPECT_TRUE(fields) << line;
            current.bands.push_back({WeightedNumber(v[0]), WeightedNumber(v[1]), WeightedNumber(v[2]),
                                     WeightedNumber(v[3]), WeightedNumber(v[4]), WeightedNumber(v[5])});
        } else if (kind == "end") {
            EXPECT_EQ(current.weight.size(), current.x.size()) << set << "/" << current.name;
            cases.push_back(current);
        }
    }
    EXPECT_FALSE(cases.empty()) << set;
    return cases;
}

}  // namespace zorvell::test
