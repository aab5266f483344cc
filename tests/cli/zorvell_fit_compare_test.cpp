// zorvell-fit --compare: the figures for choosing the degree, one line per
// degree the points allow, as the core computes them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/cli/fit_process.h"

#include "core/degree_comparison.h"
#include "core/degree_rules.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/point_table.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace zorvell;

namespace {

using CompareRun = test::FitProcess;

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "zorvell_compare_" + std::to_string(getpid()) + "_" + name;
}

CompareRun Compare(const std::string& args) { return test::RunZorvellFit(args); }

std::string PointsFile(const std::string& name, const std::string& content) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string Figure(const std::optional<long double>& v) { return v ? FormatNumber(*v) : "—"; }

// What --compare prints for the points of `t`, from the core.
std::vector<std::string> Expected(const PointTable& t) {
    SetupFloatingPointEnvironment();
    const DegreeComparison c = CompareDegrees(t, MaxOfferedDegree(CoefLimit(t)));
    std::vector<std::string> lines;
    for (const DegreeFigures& row : c.rows) {
        lines.push_back(std::to_string(row.degree) + "\t" + Figure(row.r2) + "\t" + Figure(row.adjustedR2) +
                        "\t" + Figure(row.rms) + "\t" + Figure(row.aicc) + "\t" + Figure(row.bic) + "\t" +
                        Figure(row.pressRms));
    }
    lines.push_back("recommended\t" + std::to_string(c.recommended));
    return lines;
}

std::unique_ptr<PointTable> Points(const std::vector<std::pair<std::string, std::string>>& points) {
    auto t = std::make_unique<PointTable>();
    t->ParamCount = static_cast<int>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        t->SetX(static_cast<int>(i) + 1, ParseNumber(points[i].first));
        t->SetY(static_cast<int>(i) + 1, ParseNumber(points[i].second));
    }
    return t;
}

std::string Text(const std::vector<std::pair<std::string, std::string>>& points) {
    std::string text;
    for (const auto& [x, y] : points) text += x + " " + y + "\n";
    return text;
}

const std::string kFiveDashes = "\t—\t—\t—\t—\t—\t—";

TEST(ZorvellFitCompare, SampleWithoutArguments) {
    const CompareRun r = Compare("--compare");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    auto t = std::make_unique<PointTable>();
    t->LoadDefaultData();
    EXPECT_EQ(r.out, Expected(*t));
    // Eight points allow degree 7; degree 7 interpolates them.
    ASSERT_EQ(r.out.size(), 8u);
    EXPECT_EQ(r.out[0].rfind("1\t0.186153175361808\t0.0505120379221099\t49.8873089046061\t", 0), 0u)
        << r.out[0];
    EXPECT_EQ(r.out[6], "7\t1\t—\t0\t—\t—\t—");
    EXPECT_EQ(r.out[7], "recommended\t1");
    // The start-up data file holds the same points.
    EXPECT_EQ(Compare("--compare " + std::string(ZORVELL_TEST_DATA) + "/io/startup.csv").out, r.out);
}

TEST(ZorvellFitCompare, FilipUpToDegreeTwenty) {
    const std::string filip = std::string(ZORVELL_TEST_DATA) + "/reference-fits/filip.txt";
    const CompareRun r = Compare("--compare --points " + filip);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out.size(), 21u);
    for (int d = 1; d <= 20; ++d) {
        EXPECT_EQ(r.out[d - 1].rfind(std::to_string(d) + "\t", 0), 0u) << r.out[d - 1];
        EXPECT_EQ(r.out[d - 1].find("—"), std::string::npos) << r.out[d - 1];
    }
    // NIST's certified R² of the degree-10 fit, 0.996727416185620.
    EXPECT_EQ(r.out[9].rfind("10\t0.99672741618562\t", 0), 0u) << r.out[9];
    EXPECT_EQ(r.out[20], "recommended\t15");
    // From standard input alike.
    EXPECT_EQ(Compare("--compare --points - < " + filip).out, r.out);
}

// Degrees whose coefficients the accurate solver refuses still have their
// figures; only degrees with fewer distinct x than coefficients show a dash
// for every figure. The run succeeds either way.
TEST(ZorvellFitCompare, OnlyDegreesBeyondTheDistinctXAreDashes) {
    std::vector<std::pair<std::string, std::string>> near;
    for (int i = 0; i <= 10; ++i) {
        // x = 1 + i 2^-40, written exactly.
        char x[64];
        std::snprintf(x, sizeof x, "%.17g", 1 + i * 0x1p-40);
        near.emplace_back(x, std::to_string(3 - i * i * 0.02));
    }
    const CompareRun r = Compare("--compare --points " + PointsFile("near.txt", Text(near)));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Expected(*Points(near)));
    ASSERT_EQ(r.out.size(), 11u);
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(r.out[d - 1].find("—"), std::string::npos) << r.out[d - 1];
    // Degree 10 meets all 11 points: R² is 1 and RMS 0.
    EXPECT_EQ(r.out[9], "10\t1\t—\t0\t—\t—\t—");

    // Five points at two x: CoefLimit counts points, so degrees 1 … 3 are
    // offered and only the line can be fitted.
    const std::vector<std::pair<std::string, std::string>> twoX = {
        {"0", "1"}, {"0", "2"}, {"1", "3"}, {"1", "4"}, {"1", "5"}};
    const CompareRun d = Compare("--compare --points " + PointsFile("two_x.txt", Text(twoX)));
    ASSERT_EQ(d.exitCode, 0) << d.err;
    ASSERT_EQ(d.out.size(), 4u);
    EXPECT_EQ(d.out[1], "2" + kFiveDashes);
    EXPECT_EQ(d.out[2], "3" + kFiveDashes);
    EXPECT_EQ(d.out, Expected(*Points(twoX)));
}

// An exact fit wins where its degree has an AICc, its criteria printed as
// dashes: y = (x − 2010)² at the years 1990 … 2030.
TEST(ZorvellFitCompare, TheLowestExactFitIsRecommended) {
    std::vector<std::pair<std::string, std::string>> years;
    for (int x = 1990; x <= 2030; ++x)
        years.emplace_back(std::to_string(x), std::to_string((x - 2010) * (x - 2010)));
    const CompareRun r = Compare("--compare --points " + PointsFile("years.txt", Text(years)));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Expected(*Points(years)));
    ASSERT_EQ(r.out.size(), 21u);
    EXPECT_EQ(r.out[1], "2\t1\t1\t0\t—\t—\t0");
    EXPECT_EQ(r.out[20], "recommended\t2");
}

TEST(ZorvellFitCompare, NoDegreeWhenEveryXIsTheSame) {
    const CompareRun r = Compare("--compare --points " + PointsFile("one_x.txt", "2 1\n2 3\n2 4\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::vector<std::string>{"recommended\t0"});
}

// The comparison fits nothing, so the options of a fit are refused with it.
TEST(ZorvellFitCompare, OptionsOfAFitAreRefused) {
    const std::string out = TempPath("never_written.csv");
    std::remove(out.c_str());
    const std::string fitOptions[] = {"--degree 3", "--stats",           "--curve",       "--centred",
                                      "--accurate", "--margins 0 0 0 0", "--write " + out};
    for (const std::string& args : fitOptions) {
        const CompareRun r = Compare("--compare " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_NE(r.err.find("--compare と "), std::string::npos) << args << ": " << r.err;
        const CompareRun reversed = Compare(args + " --compare");
        EXPECT_EQ(reversed.exitCode, 2) << args;
    }
    EXPECT_FALSE(std::ifstream(out).good());
    // Bad points are bad input, as for a fit.
    EXPECT_EQ(Compare("--compare --points " + PointsFile("bad.txt", "1 2\nx 3\n")).exitCode, 2);
}

}  // namespace
