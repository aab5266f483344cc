#pragma once
// The degree comparison's and the bands' references, read from
// tests/data/degree_comparison/<set>.txt, which
// scripts/make_degree_comparison_fixtures.py writes (statsmodels, checked in
// mpmath); the tests only read them. The records, one a line:
//   set <name>
//   point <x text> <y text>                  (in table order)
//   row <degree> <determined|undetermined> <digits> <r2> <adj_r2> <rms> <aicc> <bic> <press_rms>
//   figures <degree> <digits of r2> … <digits of press_rms> <least 1 − h_ii> <condition>
//   recommended <degree>
//   band <degree> <x> <mean> <ci lower> <ci upper> <prediction lower> <prediction upper>
// "-" marks a figure that is undefined; other records are left alone.

#include "core/number_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zorvell::test {

struct ComparisonReference {
    int degree = 0;
    bool determined = false;
    std::optional<long double> figure[6];  // r2, adj_r2, rms, aicc, bic, press_rms
    // The significant digits the stored data determine of each figure (on
    // the scale the tests compare it on; 99 where exact or absent), and the
    // least 1 − h_ii of the degree, and the condition of its Legendre columns
    // scaled to unit norm.
    int figureDigits[6] = {};
    long double leastSlack = 1;
    long double condition = 1;
};

struct BandReference {
    long double x, mean, confidenceLow, confidenceHigh, predictionLow, predictionHigh;
};

struct ComparisonFixture {
    std::string name;
    std::vector<std::string> x, y;  // the points' texts
    std::vector<ComparisonReference> rows;
    int recommended = -1;
    std::map<int, std::vector<BandReference>> bands;  // by degree
};

inline long double FixtureNumber(const std::string& text) {
    long double v = 0;
    EXPECT_TRUE(TryParseNumber(text, v)) << text;
    return v;
}

inline ComparisonFixture ReadComparisonFixture(const std::string& name) {
    ComparisonFixture set;
    std::ifstream in(std::string(ZORVELL_TEST_DATA) + "/degree_comparison/" + name + ".txt");
    EXPECT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "set") {
            fields >> set.name;
        } else if (kind == "point") {
            std::string x, y;
            fields >> x >> y;
            set.x.push_back(x);
            set.y.push_back(y);
        } else if (kind == "row") {
            ComparisonReference row;
            std::string status;
            int digits = 0;
            fields >> row.degree >> status >> digits;
            row.determined = status == "determined";
            for (auto& figure : row.figure) {
                std::string text;
                fields >> text;
                if (text != "-") figure = FixtureNumber(text);
            }
            EXPECT_TRUE(fields) << line;
            set.rows.push_back(row);
        } else if (kind == "figures") {
            int degree = 0;
            std::string slack, condition;
            fields >> degree;
            EXPECT_TRUE(!set.rows.empty() && set.rows.back().degree == degree) << line;
            ComparisonReference& row = set.rows.back();
            for (int& digits : row.figureDigits) fields >> digits;
            fields >> slack >> condition;
            EXPECT_TRUE(fields) << line;
            row.leastSlack = FixtureNumber(slack);
            row.condition = FixtureNumber(condition);
        } else if (kind == "recommended") {
            fields >> set.recommended;
        } else if (kind == "band") {
            int degree = 0;
            std::string v[6];
            fields >> degree;
            for (std::string& w : v) fields >> w;
            EXPECT_TRUE(fields) << line;
            set.bands[degree].push_back({FixtureNumber(v[0]), FixtureNumber(v[1]), FixtureNumber(v[2]),
                                         FixtureNumber(v[3]), FixtureNumber(v[4]), FixtureNumber(v[5])});
        }
    }
    return set;
}

}  // namespace zorvell::test
