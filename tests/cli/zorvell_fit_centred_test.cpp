// zorvell-fit --centred and the standard-error lines of --stats, against
// exact answers for the same points.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "core/number_text.h"
#include "tests/cli/fit_process.h"
#include "tests/core/accurate_cases.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zorvell;
using namespace zorvell::test;

namespace {

using CentredRun = FitProcess;

// Writes the case's own decimal texts, so the program parses those digits and not a double printed
// again. The stream closes on return, so the file is complete before FitCase starts the program. A
// second run of the same case in one process rewrites the same path with the same points.
std::string PointsFile(const AccurateCase& c) {
    const std::string path =
        ::testing::TempDir() + "zorvell_centred_" + std::to_string(getpid()) + "_" + c.name;
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < c.PointCount(); ++i)
        file << c.xTexts[static_cast<size_t>(i)] << ' ' << c.yTexts[static_cast<size_t>(i)] << '\n';
    return path;
}

CentredRun FitCase(const AccurateCase& c, const std::string& options) {
    return RunZorvellFit(options + " --degree " + std::to_string(c.degree) + " --points " + PointsFile(c));
}

// Returns a copy, since the cases read here last only as long as the loop. A name that is not
// found is recorded with ADD_FAILURE, because an ASSERT can leave only a function that returns
// nothing.
AccurateCase Find(const char* family, const std::string& name) {
    for (const AccurateCase& c : ReadAccurateCases(family))
        if (c.name == name) return c;
    ADD_FAILURE() << "no case " << name;
    return {};
}

// An empty field in the middle is kept, but one after a last tab is not: "a\t\tb" gives three
// fields and "a\t" one.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, '\t');) fields.push_back(field);
    return fields;
}

// The lines after the view line that --centred adds: the formula, c and s
// exactly as the exact answer's doubles, and b_k rounded to double, each
// giving its double back.
void ExpectCentredForm(const std::vector<std::string>& lines, size_t first, const AccurateCase& c) {
    // Formula, c, s and degree + 1 coefficients: seven lines for a cubic. The check guards the
    // indexing below, and when it fails it leaves this helper, not the test that called it.
    ASSERT_GE(lines.size(), first + 3 + static_cast<size_t>(c.degree) + 1);
    EXPECT_EQ(lines[first], "formula\ty = Σ b_k ((x − c)/s)^k");
    const std::vector<std::string> centre = Split(lines[first + 1]);
    const std::vector<std::string> scale = Split(lines[first + 2]);
    ASSERT_EQ(centre.size(), 2u);
    ASSERT_EQ(scale.size(), 2u);
    EXPECT_EQ(centre[0], "c");
    EXPECT_EQ(std::stod(centre[1]), c.centre) << lines[first + 1];
    EXPECT_EQ(scale[0], "s");
    EXPECT_EQ(std::stod(scale[1]), c.scale) << lines[first + 2];
    // Each b_k to the rounding of the largest: that is what moves the curve.
    double largest = 0;
    for (double hi : c.centredHi) largest = std::fmax(largest, std::fabs(hi));
    for (int k = 0; k <= c.degree; ++k) {
        const std::vector<std::string> b = Split(lines[first + 3 + static_cast<size_t>(k)]);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0], "b" + std::to_string(k));
        // The exact b_k comes in two parts; their sum is rounded to one double here.
        const double exact = c.centredHi[static_cast<size_t>(k)] + c.centredLo[static_cast<size_t>(k)];
        // With a largest coefficient of 1000 and a b_k of 0.001 the bound is about 1e-12, so a
        // small coefficient need not be right to its own last digit.
        EXPECT_LE(std::fabs(std::stod(b[1]) - exact), 1e-15 * std::fabs(exact) + 1e-15 * largest)
            << lines[first + 3 + k];
    }
}

// Gives the index of the first view line, or the number of lines if there is none, so callers
// check the result against the size before they use it.
size_t ViewLine(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("view\t", 0) == 0) return i;
    return lines.size();
}

// Student's t for 97.5 % at 7 degrees of freedom, from the statistics tables.
constexpr double kTable975At7 = 2.3646242515927849;

TEST(ZorvellFitCentred, CentredFormAfterTheViewLineAndStandardErrors) {
    // Years as x: 11 points, a cubic, 7 degrees of freedom.
    const AccurateCase c = Find("offset", "years_a_d3");
    // 11 − 3 − 1 = 7. The t value above holds for 7 degrees of freedom only, so other data under
    // this name must stop the test here.
    ASSERT_EQ(c.PointCount() - c.degree - 1, 7);
    const CentredRun r = FitCase(c, "--centred --stats");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t view = ViewLine(r.out);
    ASSERT_LT(view, r.out.size());
    ExpectCentredForm(r.out, view + 1, c);

    // Slots start as NAN, so a coefficient whose line is missing fails its EXPECT_NEAR below
    // instead of passing as 0.
    std::vector<double> se(static_cast<size_t>(c.degree) + 1, NAN), low = se, high = se;
    for (const std::string& line : r.out) {
        const std::vector<std::string> f = Split(line);
        // An se line has one value after the index, a ci95 line two, low then high. A dash in
        // place of a number makes std::stod throw, which fails the test.
        if (f.size() == 4 && f[0] == "stat" && f[1] == "se") se.at(std::stoul(f[2])) = std::stod(f[3]);
        if (f.size() == 5 && f[0] == "stat" && f[1] == "ci95") {
            low.at(std::stoul(f[2])) = std::stod(f[3]);
            high.at(std::stoul(f[2])) = std::stod(f[4]);
        }
    }
    for (int k = 0; k <= c.degree; ++k) {
        const size_t i = static_cast<size_t>(k);
        const double exactSe = static_cast<double>(c.se[i]);
        EXPECT_NEAR(se[i], exactSe, 1e-10 * exactSe) << "se" << k;
        const double a = static_cast<double>(c.coef[i]);
        // The limit is a minus t times the standard error. The bound has a share for the error's
        // own digits and one for the rounding of a, which counts when a is much larger than its
        // error.
        EXPECT_NEAR(low[i], a - kTable975At7 * exactSe, 1e-9 * exactSe + 1e-14 * std::fabs(a))
            << "ci95 " << k;
        EXPECT_NEAR(high[i], a + kTable975At7 * exactSe, 1e-9 * exactSe + 1e-14 * std::fabs(a))
            << "ci95 " << k;
    }
}

TEST(ZorvellFitCentred, ARefusalForPowersOfXStillGivesTheCentredForm) {
    const AccurateCase c = ReadAccurateCases("refuse_mapping").front();
    const CentredRun refused = FitCase(c, "--centred");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("次数を下げてください"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--centred"), std::string::npos) << refused.err;
    // No coefficient line: nothing is shown as a success.
    for (const std::string& line : refused.out) EXPECT_EQ(line.find("次\t"), std::string::npos) << line;
    // With no coefficient or view line printed, the centred form begins at index 0.
    ExpectCentredForm(refused.out, 0, c);

    // The same points without --centred print nothing, so the form above comes from the option and
    // not from the refusal.
    const CentredRun accurate = FitCase(c, "--accurate");
    EXPECT_EQ(accurate.exitCode, 1);
    EXPECT_TRUE(accurate.out.empty());
}

TEST(ZorvellFitCentred, NoStandardErrorsWithoutSpareDegreesOfFreedom) {
    // Interpolation: as many points as coefficients.
    const std::string path = ::testing::TempDir() + "zorvell_centred_three_" + std::to_string(getpid());
    // The unnamed stream is destroyed at the end of this statement, so the points are on file
    // before popen starts the program. Three points less three coefficients leave 0 degrees of
    // freedom.
    std::ofstream(path) << "0 1\n1 3\n2 2\n";
    const std::string command = std::string(ZORVELL_FIT) + " --stats --degree 2 --points " + path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    // pclose returns the wait status, which is 0 only for a normal exit with status 0.
    EXPECT_EQ(pclose(pipe), 0);
    for (int k = 0; k <= 2; ++k) {
        EXPECT_NE(text.find("stat\tse\t" + std::to_string(k) + "\t—\n"), std::string::npos) << text;
        EXPECT_NE(text.find("stat\tci95\t" + std::to_string(k) + "\t—\t—\n"), std::string::npos) << text;
    }
}

}  // namespace
