#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "core/point_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// exitCode stays -1 when the shell could not be started, a value no exit status can have.
struct FitRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that is missing or empty gives an empty string: inserting nothing sets the failbit of s,
// but str() still works.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs zorvell-fit through the shell, as a user's script would.
FitRun Fit(const std::string& args, const std::string& env = "") {
    // ctest runs the tests in parallel processes: each run gets its own file.
    static int runs = 0;
    const std::string errPath = ::testing::TempDir() + "zorvell_fit_stderr_" + std::to_string(getpid()) +
        "_" + std::to_string(++runs) + ".txt";
    // env stands before the program, so it can be an assignment such as LC_ALL=C, a wrapper such
    // as "timeout 30", or the front of a pipeline. In a pipeline the 2> still belongs to
    // zorvell-fit, the last command. ZORVELL_FIT has to be a string literal, since it is joined to
    // its neighbours at compile time.
    const std::string command = env + " " ZORVELL_FIT " " + args + " 2>" + errPath;
    FitRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    // The output is read to its end before the pipe closes, or a program still writing would be
    // ended by SIGPIPE. Since pclose waits for the command, the error file is complete when it is
    // read below.
    const int status = pclose(pipe);
    // A death by signal becomes 128 plus its number, as shells report it: a segmentation fault,
    // signal 11, gives 139. So a crash cannot pass for one of the statuses 0, 1 and 2 that the
    // tests expect.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = Slurp(errPath);
    return r;
}

// The line end after the last line adds no empty entry, so "a\nb\n" gives two lines and the size
// checks count printed lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) lines.push_back(line);
    return lines;
}

std::string Data(const char* name) { return std::string(ZORVELL_TEST_DATA) + "/cli/" + name; }

// What Save As writes for the start-up state into a new file.
std::string StartUpFile() { return std::string(ZORVELL_TEST_DATA) + "/io/startup.csv"; }

// The sample's coefficients as the fitting core gives them.
std::vector<std::string> SampleCoefficientTexts() {
    zorvell::SetupFloatingPointEnvironment();
    auto t = std::make_unique<zorvell::PointTable>();
    t->LoadDefaultData();
    // The fit leaves its coefficients in the table's Coef, which is read only after this call.
    // Slots above the fitted degree are turned into text too, as the program prints all 21.
    zorvell::FitPolynomial(*t);
    std::vector<std::string> texts;
    for (long double c : t->Coef) texts.push_back(zorvell::FormatNumber(c));
    return texts;
}

// Writes a throwaway points file and returns its path.
std::string Temp(const std::string& name, const std::string& content) {
    // The same name used twice in one process overwrites the first file. Tables of cases call Temp
    // while they are being built, before the first run, so the names within a table must differ.
    const std::string path = ::testing::TempDir() + "zorvell_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(ZorvellFit, SampleDataWithoutArguments) {
    const FitRun r = Fit("");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // 21 coefficient lines for degrees 0 to 20, then the view line.
    ASSERT_EQ(lines.size(), 22u);
    const std::vector<std::string> coefficients = SampleCoefficientTexts();
    for (int k = 0; k <= 20; ++k) EXPECT_EQ(lines[k], std::to_string(k) + "次\t" + coefficients[k]);
    // Makes sure that the sample really is fitted up to degree 5; otherwise the comparison above
    // might match little but zeros.
    EXPECT_NE(coefficients[5], "0");
    // The sample's own ranges are -2 to 8 and -10 to 162. The view adds half of each range on both
    // sides: 5 gives -7 and 13, and 86 gives -96 and 248.
    EXPECT_EQ(lines[21], "view\t-7\t13\t-96\t248");
}

TEST(ZorvellFit, CurveHas101SamplesAcrossTheView) {
    const FitRun r = Fit("--curve");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 22u + 101u);
    // The tab after -7 is part of the prefix, so a longer number that begins with -7 does not
    // match.
    EXPECT_EQ(lines[22].rfind("curve\t-7\t", 0), 0u) << lines[22];
    EXPECT_EQ(lines.back().rfind("curve\t13\t", 0), 0u) << lines.back();
}

TEST(ZorvellFit, SameOutputUnderAGermanLocale) {
    const FitRun c = Fit("--curve", "LC_ALL=C");
    // German writes a comma as the decimal sign. Output that followed the locale would differ from
    // the C run, and the file read below would be parsed by other rules.
    const FitRun de = Fit("--curve", "LC_ALL=de_DE.UTF-8");
    ASSERT_EQ(c.exitCode, 0);
    EXPECT_EQ(de.exitCode, 0);
    EXPECT_EQ(de.out, c.out);
    const FitRun file = Fit("--points " + Data("line.txt"), "LC_ALL=de_DE.UTF-8");
    EXPECT_EQ(file.exitCode, 0) << file.err;
}

std::vector<std::string> TabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, '\t')) fields.push_back(field);
    return fields;
}

// --bands adds the confidence band's and the prediction band's limits to
// every curve line, low before high, the confidence band inside the other.
TEST(ZorvellFit, BandsFollowEveryCurveSample) {
    // The curve without bands is the reference that the runs in the program's own arithmetic must
    // repeat.
    const FitRun plain = Fit("--curve");
    // --bands by itself also prints the curve lines, so all three runs must have the same number
    // of lines.
    for (const char* args : {"--curve --bands", "--bands", "--bands --accurate"}) {
        SCOPED_TRACE(args);
        const FitRun r = Fit(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 22u + 101u);
        const std::vector<std::string> plainLines = Lines(plain.out);
        for (size_t i = 22; i < lines.size(); ++i) {
            const std::vector<std::string> f = TabFields(lines[i]);
            // The word curve, x, y, then the confidence band's low and high and the prediction
            // band's low and high.
            ASSERT_EQ(f.size(), 7u) << lines[i];
            EXPECT_EQ(f[0], "curve");
            // Decides two checks. The accurate solver's y differs from the plain curve's, so its
            // lines are not compared with that run, but its y must be the middle of the band to
            // about 1e-9. Otherwise the middle may be off by a hundredth of the band's width: 0.5
            // for a width of 50.
            const bool accurate = std::string(args).find("accurate") != std::string::npos;
            if (!accurate) {
                EXPECT_EQ(lines[i].rfind(plainLines[i] + "\t", 0), 0u) << lines[i];
            }
            const double y = std::stod(f[2]), cl = std::stod(f[3]), ch = std::stod(f[4]),
                         pl = std::stod(f[5]), ph = std::stod(f[6]);
            EXPECT_LT(pl, cl);
            EXPECT_LT(cl, ch);
            EXPECT_LT(ch, ph);
            // Centred on the accurate fit's curve, from which the program's
            // own shares 3 digits of the sample's coefficients.
            EXPECT_NEAR((cl + ch) / 2, y, accurate ? 1e-9 * (1 + std::fabs(y)) : 0.01 * (ch - cl));
        }
    }
}

// Two points on a line leave nothing to estimate the scatter from: every
// limit reads "—".
TEST(ZorvellFit, BandsWithoutFreedomAreDashes) {
    // Plain points start at degree 1, which has two coefficients, so 2 − 2 = 0 degrees of freedom
    // remain.
    const std::string points = Temp("two_points.txt", "0 1\n1 3\n");
    const FitRun r = Fit("--curve --bands --points " + points);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Without a curve line the loop below would check nothing and still pass.
    ASSERT_GT(lines.size(), 22u);
    for (size_t i = 22; i < lines.size(); ++i) {
        const std::vector<std::string> f = TabFields(lines[i]);
        ASSERT_EQ(f.size(), 7u) << lines[i];
        for (size_t k = 3; k < 7; ++k) EXPECT_EQ(f[k], "—");
    }
}

TEST(ZorvellFit, PlainPointsFromFileOrStandardInput) {
    // Runs of blanks, a comment, an empty line and a CR LF ending; the other
    // separators are in the table of point lists beside the window's import.
    const FitRun fromFile = Fit("--points " + Data("line.txt"));
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const std::vector<std::string> lines = Lines(fromFile.out);
    // Guards the fixed indices used below.
    ASSERT_GE(lines.size(), 22u);
    // Plain points start at degree 1: y = 1 + 2x.
    EXPECT_EQ(lines[2], "2次\t0");
    EXPECT_EQ(lines[21], "view\t-1.5\t4.5\t-2\t10");
    const FitRun fromStdin = Fit("--points - < " + Data("line.txt"));
    EXPECT_EQ(fromStdin.out, fromFile.out);
}

TEST(ZorvellFit, DegreeIsLoweredToWhatThePointsAllow) {
    const FitRun r = Fit("--degree 20 --points " + Data("line.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Slots above the fitted degree print as exactly 0. Degree 3 is fitted here, so its slot holds
    // a computed value, even if that is no more than what rounding leaves.
    EXPECT_NE(lines[3], "3次\t0");  // four points allow degree 3
    EXPECT_EQ(lines[4], "4次\t0");
}

TEST(ZorvellFit, MarginsMoveTheView) {
    // Positions, as the up-downs hold them: udXMin and udYMin count backwards.
    const std::pair<const char*, const char*> cases[] = {
        {"4950 0 4950 0", "view\t-2\t8\t-10\t162"},
        {"0 0 0 0", "view\t-497\t8\t-8524\t162"},
        {"0 4950 0 4950", "view\t-497\t503\t-8524\t8676"},
    };
    // The four positions are x min, x max, y min and y max. In these results a maximum moves out
    // by its position as a percentage of the range, a minimum by 4950 less its position. With an x
    // range of 10, position 0 for the minimum gives -2 − 49.5 · 10 = -497, and 4950 for the
    // maximum gives 8 + 495 = 503.
    for (const auto& [margins, view] : cases) {
        const FitRun r = Fit(std::string("--margins ") + margins);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Lines(r.out)[21], view) << margins;
    }
}

TEST(ZorvellFit, BadInputExitsWithTwoAndAMessage) {
    struct Case {
        std::string args;
        std::string inMessage;
    };
    const std::vector<Case> cases = {
        {"--degree 0", "--degree"},
        {"--degree 21", "--degree"},
        {"--degree", "--degree"},
        {"--margins 0 0 0", "--margins"},
        {"--margins 0 0 0 4951", "YMAX"},
        {"--bogus", "--bogus"},
        {"--points /nonexistent/points.txt", "/nonexistent/points.txt"},
        {"--points " + Data("bad_line.txt"), "2 行目"},
        {"--points - < /dev/null", "標準入力: 数値の行がありません"},
        {"--points " + Temp("one.txt", "1 2\n"), "数値の行が 2 行ありません"},
        {"--points - < " + Temp("inf.txt", "0 1\ninf 2\n"), "2 行目: 'inf' は浮動小数点数ではありません"},
    };
    for (const Case& c : cases) {
        const FitRun r = Fit(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << c.args << " → " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

// A bad text is quoted in the message, but no more than 40 characters of it.
TEST(ZorvellFit, LongBadTextIsQuotedCut) {
    const std::string longNumber = "1" + std::string(5'000'000, '2') + "x";
    const std::string japanese = std::string(39, 'a') + "点点点";  // cut after the first 点
    struct Case {
        std::string content;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"0 1\n" + longNumber + " 2\n",
         "2 行目: '1" + std::string(39, '2') + "…' は浮動小数点数ではありません"},
        {"0 " + longNumber + "\n", "1 行目: '1" + std::string(39, '2') + "…' は浮動小数点数ではありません"},
        // Too long to be a number, and alone: a header without rows.
        {longNumber + "\n", ": 数値の行がありません"},
        {"0 " + japanese + "\n", "1 行目: '" + std::string(39, 'a') + "点…'"},
        {"0 " + std::string(40, 'z') + "\n", "1 行目: '" + std::string(40, 'z') + "' は"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const FitRun r = Fit("--points " + Temp("long" + std::to_string(i) + ".txt", cases[i].content));
        EXPECT_EQ(r.exitCode, 2) << i;
        EXPECT_NE(r.err.find(cases[i].message), std::string::npos) << i << " → " << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 400u) << i;
    }
}

TEST(ZorvellFit, TooManyPointsAreRefused) {
    const std::string path = ::testing::TempDir() + "zorvell_1001_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(path);
        for (int i = 0; i < 1001; ++i) out << i << " " << i % 7 << "\n";
    }
    const FitRun r = Fit("--points " + path);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("点が多すぎます: 1001 点 (最大 1000 点)"), std::string::npos) << r.err;
}

TEST(ZorvellFit, FitFailureExitsWithOne) {
    // Four points are enough for degree 3 by count, but they have only two distinct x. The input
    // is well formed and the failure comes in the arithmetic, hence status 1 and not 2.
    const FitRun dup = Fit("--degree 3 --points " + Temp("dup.txt", "0 1\n1 2\n1 3\n1 4\n"));
    EXPECT_EQ(dup.exitCode, 1) << dup.err;
    EXPECT_NE(dup.err.find("不正な浮動小数点数演算命令"), std::string::npos) << dup.err;
    std::string near100;
    for (int i = 0; i < 25; ++i) near100 += std::to_string(100 + i) + " 1\n";
    // 25 points allow degree 20, so the degree is not lowered, and the fit at x from 100 to 124
    // ends in an overflow.
    const FitRun big = Fit("--degree 20 --points " + Temp("near100.txt", near100));
    EXPECT_EQ(big.exitCode, 1);
    EXPECT_NE(big.err.find("浮動小数点数のオーバーフロー"), std::string::npos) << big.err;
}

// A value the chart cannot take as a double overflows instead of showing
// as an infinity; a failing fit writes nothing and says so.
TEST(ZorvellFit, ValuesBeyondTheDoubleRangeFail) {
    // 1e400 is beyond the largest double, about 1.8e308, but within an 80-bit long double. The
    // text is therefore accepted as a number, and the run ends with status 1, not with the 2 of
    // bad input.
    const std::string points = Temp("huge_x.txt", "1e400 1\n1e400 3\n");
    const FitRun curve = Fit("--curve --points " + points);
    EXPECT_EQ(curve.exitCode, 1) << curve.out;
    EXPECT_NE(curve.err.find("浮動小数点数のオーバーフロー"), std::string::npos) << curve.err;
    EXPECT_EQ(curve.out.find("INF"), std::string::npos) << curve.out;

    const std::string out = ::testing::TempDir() + "zorvell_unwritten_" + std::to_string(getpid()) + ".csv";
    // A file left by an earlier process with the same id would make the last check fail, although
    // this run wrote nothing.
    std::remove(out.c_str());
    const FitRun write = Fit("--write " + out + " --points " + points);
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_NE(write.err.find(out + " には何も書き込んでいません"), std::string::npos) << write.err;
    EXPECT_FALSE(std::ifstream(out).good());
}

// Special files are refused at once: nothing waits for a FIFO's writer or
// reads a device without end. Each run is cut off after 30 s, so a hang fails.
TEST(ZorvellFit, SpecialFilesAreRefusedWithoutBlocking) {
    const std::string fifo = ::testing::TempDir() + "zorvell_fifo_" + std::to_string(getpid());
    // mkfifo fails if the name exists, so a leftover has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string args;
        std::string inMessage;
    };
    // Given by name, a FIFO or device is refused for what it is. Standard input has to accept
    // pipes, so there an endless device is stopped by the size limit: 33554432 bytes is 32 · 1024
    // · 1024.
    const std::vector<Case> cases = {
        {fifo, fifo + " はデータファイルとして開けません"},
        {"/dev/zero", "/dev/zero はデータファイルとして開けません"},
        {"/dev/urandom", "/dev/urandom はデータファイルとして開けません"},
        {"--points " + fifo, fifo + " はデータファイルとして開けません"},
        {"--points /dev/zero", "/dev/zero はデータファイルとして開けません"},
        {"--points - < /dev/zero", "標準入力 は上限の 33554432 バイトを超えています"},
        {"--points - < /dev/urandom", "標準入力 は上限の 33554432 バイトを超えています"},
        {"--write " + fifo, fifo + " に書き込めません"},
    };
    for (const Case& c : cases) {
        // timeout ends a run that hangs and then exits with 124, which fails the check for 2.
        const FitRun r = Fit(c.args, "timeout 30");
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << c.args << " → " << r.err;
    }
    struct stat info;
    // lstat looks at the name itself and does not open the FIFO, which could block. A save that
    // put a new file in its place would show as a regular file here.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));  // the save did not replace it
    std::remove(fifo.c_str());

    // A pipe on standard input is how scripts feed points: still read.
    const FitRun piped = Fit("--points - ", "cat " + Data("line.txt") + " | timeout 30");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
}

TEST(ZorvellFit, NeverCrashesOnBinaryInput) {
    // A program file has no lines of two numbers. Status 2 shows that it was refused as bad input;
    // a crash would give 128 or more.
    const FitRun r = Fit("--points /bin/sh");
    EXPECT_EQ(r.exitCode, 2) << r.err;
}

// Wampler1 is y = 1 + x + ... + x^5 at x = 0..20: the accurate solver gives
// every coefficient as 1, the program's own arithmetic its usual digits.
TEST(ZorvellFit, AccurateSolverOnRequest) {
    const std::string points = std::string(ZORVELL_TEST_DATA) + "/reference-fits/wampler1.txt";
    const FitRun accurate = Fit("--accurate --degree 5 --points " + points);
    ASSERT_EQ(accurate.exitCode, 0) << accurate.err;
    const std::vector<std::string> lines = Lines(accurate.out);
    ASSERT_EQ(lines.size(), 22u);
    // Compared as text, so a coefficient that differs from 1 within the printed digits fails.
    for (int k = 0; k <= 5; ++k) EXPECT_EQ(lines[k], std::to_string(k) + "次\t1");
    for (int k = 6; k <= 20; ++k) EXPECT_EQ(lines[k], std::to_string(k) + "次\t0");

    const FitRun standard = Fit("--degree 5 --points " + points);
    ASSERT_EQ(standard.exitCode, 0) << standard.err;
    // The exact value is 1. The expected digits pin the result of the program's own arithmetic, so
    // a change to that arithmetic shows up here even if it brings the value nearer to 1.
    EXPECT_EQ(Lines(standard.out)[0], "0次\t-48.6725942987764");

    // The view comes from the points, the curve from the chosen solver's
    // coefficients.
    const std::vector<std::string> curve = Lines(Fit("--accurate --curve --degree 5 --points " + points).out);
    const std::vector<std::string> standardCurve = Lines(Fit("--curve --degree 5 --points " + points).out);
    ASSERT_EQ(curve.size(), 22u + 101u);
    EXPECT_EQ(curve[21], Lines(standard.out)[21]);
    // The first sample is enough to show that the curve follows the chosen solver, while the view
    // line above is the same for both.
    EXPECT_NE(curve[22], standardCurve[22]);
}

TEST(ZorvellFit, AccurateSolverWritesItsCoefficients) {
    const std::string path = ::testing::TempDir() + "zorvell_accurate_" + std::to_string(getpid()) + ".csv";
    std::remove(path.c_str());
    const FitRun r = Fit("--accurate --write " + path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // The program's own arithmetic gives -1.10120… for this coefficient, so the fourth digit after
    // the point already tells the solvers apart.
    ASSERT_EQ(lines[0].rfind("0次\t-1.10154", 0), 0u) << lines[0];
    const std::string written = Slurp(path);
    // The keys are in code page 932, the numbers plain ASCII.
    for (int k = 0; k <= 5; ++k) {
        // Takes the value after the tab. The search then runs from the equals sign to the line
        // end, so a number with more or fewer digits in the file does not match.
        const std::string text = lines[k].substr(lines[k].find('\t') + 1);
        EXPECT_NE(written.find("=" + text + "\r\n"), std::string::npos) << text;
    }
    // The constant term of the program's own arithmetic must not have been saved in place of the
    // accurate one.
    EXPECT_EQ(written.find("-1.10120495313144"), std::string::npos);
}

// --stats: after the view line, the fit's figures with 15 digits. The
// sample's are checked against sums written out here from its coefficients.
TEST(ZorvellFit, StatsFollowTheViewLine) {
    const FitRun r = Fit("--stats");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Six figures, then a standard error, its digits and an interval for each of the six coefficients.
    ASSERT_EQ(lines.size(), 22u + 6u + 18u);
    EXPECT_EQ(lines[21].rfind("view\t", 0), 0u);
    const char* names[] = {"n", "r2", "rms", "max_residual", "max_residual_point", "digits"};
    std::vector<std::string> values;
    for (int i = 0; i < 6; ++i) {
        const std::string prefix = std::string("stat\t") + names[i] + "\t";
        ASSERT_EQ(lines[22 + i].rfind(prefix, 0), 0u) << lines[22 + i];
        values.push_back(lines[22 + i].substr(prefix.size()));
    }
    // The coefficients as the fit left them, not their texts.
    zorvell::SetupFloatingPointEnvironment();
    auto t = std::make_unique<zorvell::PointTable>();
    t->LoadDefaultData();
    zorvell::FitPolynomial(*t);
    long double ssRes = 0, sumY = 0, sumY2 = 0, largest = 0;
    int largestPoint = 0;
    for (int i = 1; i <= 8; ++i) {
        long double p = 0, power = 1;
        for (int k = 0; k < 6; ++k, power *= t->X(i)) p += t->Coef[k] * power;
        const long double residual = t->Y(i) - p;
        ssRes += residual * residual;
        sumY += t->Y(i);
        sumY2 += t->Y(i) * t->Y(i);
        if (std::fabs(residual) > largest) largest = std::fabs(residual), largestPoint = i;
    }
    EXPECT_EQ(values[0], "8");
    EXPECT_NEAR(std::stod(values[1]), static_cast<double>(1 - ssRes / (sumY2 - sumY * sumY / 8)), 1e-14);
    EXPECT_NEAR(std::stod(values[2]), static_cast<double>(std::sqrt(ssRes / 8)), 1e-12);
    EXPECT_NEAR(std::stod(values[3]), static_cast<double>(largest), 1e-12);
    EXPECT_EQ(values[4], std::to_string(largestPoint));
    EXPECT_EQ(values[5], "3");

    // With --curve the curve comes after the figures.
    const std::vector<std::string> withCurve = Lines(Fit("--stats --curve").out);
    ASSERT_EQ(withCurve.size(), 22u + 6u + 18u + 101u);
    EXPECT_EQ(withCurve[45], lines[45]);
    EXPECT_EQ(withCurve[46].rfind("curve\t", 0), 0u);
    // The sample's standard errors keep every digit shown.
    for (int k = 0; k < 6; ++k) {
        const std::string digits = "stat\tse_digits\t" + std::to_string(k) + "\t";
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return l.rfind(digits, 0) == 0; });
        ASSERT_NE(line, lines.end()) << k;
        EXPECT_GE(std::stoi(line->substr(digits.size())), 10) << *line;
    }
}

TEST(ZorvellFit, StatsOfPerfectFlatAndAccurateFits) {
    struct Case {
        const char* name;
        std::string args;
        std::vector<std::string> stats;
    };
    const std::string wampler1 = std::string(ZORVELL_TEST_DATA) + "/reference-fits/wampler1.txt";
    const Case cases[] = {
        {"points on a line",
         "--points " + Temp("stats_line.txt", "0 1\n1 3\n2 5\n3 7\n"),
         {"n\t4", "r2\t1", "rms\t0", "max_residual\t0", "max_residual_point\t1", "digits\t15"}},
        {"every y the same",
         "--points " + Temp("stats_flat.txt", "0 5\n1 5\n2 5\n"),
         {"n\t3", "r2\t—", "rms\t3.89170590292821E-7", "max_residual\t4.3097659842891E-7",
          "max_residual_point\t3", "digits\t7"}},
        {"Wampler1 under the program's arithmetic",
         "--degree 5 --points " + wampler1,
         {"n\t21", "r2\t0.999999999184326", "rms\t27.0329137063436", "max_residual\t49.6725942987764",
          "max_residual_point\t1", "digits\t0"}},
        {"Wampler1 with the accurate solver: no digits line",
         "--accurate --degree 5 --points " + wampler1,
         {"n\t21", "r2\t1", "rms\t0", "max_residual\t0", "max_residual_point\t1"}},
    };
    for (const Case& c : cases) {
        const FitRun r = Fit("--stats " + c.args);
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err;
        std::vector<std::string> stats;
        for (const std::string& line : Lines(r.out)) {
            const bool uncertainty = line.rfind("stat\tse\t", 0) == 0 || line.rfind("stat\tci95\t", 0) == 0 ||
                line.rfind("stat\tse_digits\t", 0) == 0;
            if (line.rfind("stat\t", 0) == 0 && !uncertainty) stats.push_back(line.substr(5));
        }
        EXPECT_EQ(stats, c.stats) << c.name;
    }
    // A failed fit prints nothing, figures included.
    const FitRun failed = Fit("--stats --points " + Temp("stats_huge.txt", "0 1\n1 1E4000\n"));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.empty());
}

TEST(ZorvellFit, AccurateSolverFailuresExitWithOne) {
    const FitRun dup =
        Fit("--accurate --degree 3 --points " + Temp("dup_accurate.txt", "0 1\n1 2\n1 3\n1 4\n"));
    EXPECT_EQ(dup.exitCode, 1) << dup.out;
    EXPECT_NE(dup.err.find("x は 2 通りしかなく"), std::string::npos) << dup.err;
    EXPECT_TRUE(dup.out.empty());
    const FitRun huge = Fit("--accurate --points " + Temp("huge_accurate.txt", "0 1\n1 1E400\n"));
    EXPECT_EQ(huge.exitCode, 1) << huge.out;
    EXPECT_NE(huge.err.find("浮動小数点数のオーバーフロー"), std::string::npos) << huge.err;
}

}  // namespace

namespace {

TEST(ZorvellFitDataFiles, WriteIntoANewFileGivesTheSaveAsBytes) {
    const std::string path = ::testing::TempDir() + "zorvell_written_" + std::to_string(getpid()) + ".csv";
    // With an old file in place the save would not start from a new one, which is the case
    // compared here.
    std::remove(path.c_str());
    const FitRun r = Fit("--write " + path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Compares whole files byte for byte, so line ends, key order and encoding count too.
    EXPECT_EQ(Slurp(path), Slurp(StartUpFile()));
}

TEST(ZorvellFitDataFiles, ReadingAFileFitsItsPointsAsOpenDoes) {
    const FitRun sample = Fit("");
    // An argument without an option before it is taken as a data file.
    const FitRun fromFile = Fit(StartUpFile());
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, sample.out);

    // Two points allow degree 1 only, whatever degree the file holds.
    const FitRun lowered = Fit(Data("two_points_degree5.csv"));
    ASSERT_EQ(lowered.exitCode, 0) << lowered.err;
    const std::vector<std::string> lines = Lines(lowered.out);
    // Slot 2 at 0 and slot 1 not 0 together show that a line was fitted.
    EXPECT_EQ(lines[2], "2次\t0");
    EXPECT_NE(lines[1], "1次\t0");
}

TEST(ZorvellFitDataFiles, RefusedOrUnwritableFilesExitWithTwo) {
    const FitRun refused = Fit(Data("no_basic_section.csv"));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("このプログラムのデータファイルではありません"), std::string::npos)
        << refused.err;
    EXPECT_TRUE(refused.out.empty());

    // A folder where the file should be: no write can succeed, even as root.
    const FitRun unwritable = Fit("--write " + ::testing::TempDir());
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_NE(unwritable.err.find("に書き込めません"), std::string::npos) << unwritable.err;

    // Plain points and a data file are two sources for the same table, and giving both is refused.
    const FitRun both = Fit("--points " + Data("line.txt") + " " + StartUpFile());
    EXPECT_EQ(both.exitCode, 2);
}

}  // namespace

// --help and --version answer and end at once, with exit status 0, whatever
// else stands after them.
TEST(ZorvellFit, HelpAndVersion) {
    struct Case {
        std::string args;
        std::string outStart;
    };
    // Arguments are taken from left to right: --help ends the run before --bogus or an impossible
    // degree is looked at, while an unknown argument in front is refused first.
    const Case cases[] = {
        {"--help", "使い方: zorvell-fit [--degree N]"},
        {"-h", "使い方: zorvell-fit [--degree N]"},
        {"--help --bogus", "使い方: zorvell-fit [--degree N]"},
        {"--degree 3 --help", "使い方: zorvell-fit [--degree N]"},
        {"--version", "zorvell-fit 1.01\n"},
        {"--version --degree 99", "zorvell-fit 1.01\n"},
    };
    for (const Case& c : cases) {
        const FitRun r = Fit(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args;
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << c.args << " → " << r.out;
        EXPECT_TRUE(r.err.empty()) << c.args << " → " << r.err;
    }
    EXPECT_EQ(Fit("--version").out, "zorvell-fit 1.01\n");
    // The help names every option the usage lists.
    const std::string help = Fit("--help").out;
    // The two blanks before the name match the indented list of options, so a mention such as
    // "[--degree N]" in the usage line does not count.
    for (const char* option : {"--degree", "--margins", "--curve", "--bands", "--accurate", "--centred",
                               "--stats", "--compare", "--points", "--write", "--help", "--version"})
        EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << option;
    // An unknown argument before them is still refused.
    EXPECT_EQ(Fit("--bogus --help").exitCode, 2);
}

// A name in code page 932 ("あ.csv" is 82 A0 2E 63 73 76) is no UTF-8: it
// is read and written by its bytes, and messages show them as \xNN.
TEST(ZorvellFitDataFiles, NamesThatAreNoUtf8) {
    const std::string folder = ::testing::TempDir() + "zorvell_names_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // A hex escape takes in all hex digits that follow, so \xA0 must be followed by a character
    // such as the dot. A letter from a to f would become part of the escape.
    const std::string name = folder + "/\x82\xA0.csv";
    {
        std::ofstream out(name, std::ios::binary);
        out << Slurp(Data("two_points_degree5.csv"));
    }
    // Single quotes make the shell pass the two bytes on unchanged.
    const FitRun read = Fit("'" + name + "'");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, Fit(Data("two_points_degree5.csv")).out);

    const std::string written = folder + "/\x82\xA2.csv";
    // Reads the first file and saves its state under a second name that is no UTF-8 either.
    // Reading that copy back has to give the same output, so both directions use the raw bytes.
    const FitRun write = Fit("--write '" + written + "' '" + name + "'");
    ASSERT_EQ(write.exitCode, 0) << write.err;
    EXPECT_EQ(Fit("'" + written + "'").out, read.out);
    // No second name of replacement characters beside them.
    EXPECT_FALSE(std::ifstream(folder + "/\xEF\xBF\xBD\xEF\xBF\xBD.csv").good());

    const FitRun missing = Fit("'" + folder + "/\x82\xA4.csv'");
    EXPECT_EQ(missing.exitCode, 2);
    // The doubled backslash stands for a visible one: the message holds the four characters \x82,
    // not the byte. Comparing the whole text also rules out further lines.
    EXPECT_EQ(missing.err, "zorvell-fit: " + folder + "/\\x82\\xA4.csv を開けません\n");
    const FitRun points = Fit("--points '" + folder + "/\x82\xA4.txt'");
    EXPECT_EQ(points.err, "zorvell-fit: " + folder + "/\\x82\\xA4.txt を開けません\n");
    // rmdir removes only an empty folder, so both files have to go first.
    std::remove(name.c_str());
    std::remove(written.c_str());
    rmdir(folder.c_str());
}

// A refusal of a file's content names the file and the line.
TEST(ZorvellFitDataFiles, RefusedContentNamesTheFileAndTheLine) {
    const std::string path =
        Temp("count.csv", "[\x8A\xEE\x96\x7B\x8F\xEE\x95\xF1]\r\n\xCA\xDF\xD7\xD2\xB0\xC0\x90\x94=1\r\n");
    const FitRun r = Fit(path);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "zorvell-fit: " + path + ": 2 行目: ﾊﾟﾗﾒｰﾀ数=1 は範囲外です (2 ～ 1000)\n");
    // The length 9 is given because a string built from the literal alone would end at the NUL.
    // That byte counts as part of the second number's text and is shown as \x00.
    const FitRun points = Fit("--points " + Temp("nul.txt", std::string("1 2\n3 4\0\n", 9)));
    EXPECT_EQ(points.exitCode, 2);
    EXPECT_NE(points.err.find("2 行目: '4\\x00' は浮動小数点数ではありません"), std::string::npos)
        << points.err;
}
