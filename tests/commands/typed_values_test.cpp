// The accurate figures belong to the points as typed: a value read from a
// data file is held as a double (the program's own arithmetic keeps that),
// but the accurate solver takes every point from its text, so that a fit
// comes out the same before a Save As and after the Open of that file.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/file_commands.h"
#include "commands/table_commands.h"
#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "io/data_file.h"
#include "io/profile_file.h"
#include "io/state_file.h"
#include "view/recalculation.h"
#include "view/typed_points.h"

using namespace zorvell;

namespace {

// Texts as users type them: short and long decimals, exponents, negatives.
const char* const kTextForms[] = {"0.1234", "1E-5", "12345.6789", "-0.333333333333333", "2.5", "-17"};

struct Typed {
    std::vector<std::string> x, y;
    int degree = 1;
};

// The points typed into the table, read by the edit that ends the typing.
void Type(WorkingState& state, const Typed& points) {
    state.Points.ParamCount = static_cast<int>(points.x.size());
    state.XTexts = points.x;
    state.YTexts = points.y;
    state.Points.CoefCount = points.degree + 1;
    EditCell(state, TableCell{1, 1}, points.x[0]);
}

// Save As into a profile in memory, then Open of what it holds.
void SaveAndOpen(const WorkingState& from, const Recalculation& shown, WorkingState& into) {
    ProfileFile file(QStringLiteral("memory.csv"));
    WriteDataFile(file, SaveAsState(from, CoefficientTexts(shown)));
    OpenData(into, ReadDataFile(file));
}

std::vector<std::string> Shown(WorkingState& state, FitSolver solver) {
    auto r = std::make_unique<Recalculation>();
    Recalculate(state, *r, solver, ViewOptions{});
    EXPECT_FALSE(r->failure) << "the fit failed";
    return CoefficientTexts(*r);
}

// Random tables: x spread over a few decades and shapes, y of several forms.
std::vector<Typed> RandomTables(int count) {
    std::mt19937_64 rng(36);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Typed> tables;
    for (int c = 0; c < count; ++c) {
        Typed t;
        const int n = 8 + static_cast<int>(unit(rng) * 40);
        t.degree = 1 + static_cast<int>(unit(rng) * 7);
        const double scale = std::pow(10.0, static_cast<int>(unit(rng) * 6) - 2);
        for (int i = 0; i < n; ++i) {
            const long double x = scale * (i + unit(rng) * 0.9);
            const long double y = 3 * std::sin(static_cast<double>(i) / 3) + unit(rng) / 7;
            t.x.push_back(FormatNumber(x));
            t.y.push_back(FormatNumber(y));
        }
        tables.push_back(t);
    }
    return tables;
}

class TypedValues : public ::testing::Test {
protected:
    void SetUp() override { SetupFloatingPointEnvironment(); }
    std::unique_ptr<WorkingState> before = std::make_unique<WorkingState>();
    std::unique_ptr<WorkingState> after = std::make_unique<WorkingState>();
};

// With the accurate solver, Save As and Open change no shown coefficient.
TEST_F(TypedValues, SaveAsAndOpenChangeNoAccurateCoefficient) {
    int differentValues = 0;
    for (const Typed& t : RandomTables(40)) {
        Type(*before, t);
        const std::vector<std::string> typed = Shown(*before, FitSolver::Accurate);
        auto r = std::make_unique<Recalculation>();
        Recalculate(*before, *r, FitSolver::Accurate, ViewOptions{});
        SaveAndOpen(*before, *r, *after);
        ASSERT_EQ(after->XTexts, before->XTexts);
        for (int i = 1; i <= after->Points.ParamCount; ++i)
            if (after->Points.X(i) != before->Points.X(i)) ++differentValues;
        EXPECT_EQ(Shown(*after, FitSolver::Accurate), typed);
    }
    // The tables do hold values that a data file gives as other doubles.
    EXPECT_GT(differentValues, 0);
}

// A table of the texts users type: each read back as typed by the accurate
// solver, and as the double the data file gives by the program's own
// arithmetic, which keeps that until the next edit.
TEST_F(TypedValues, TheProgramsArithmeticKeepsTheFilesDoubles) {
    Typed t;
    for (int i = 0; i < 12; ++i) {
        t.x.push_back(std::to_string(i) + ".1234");
        t.y.push_back(kTextForms[i % std::size(kTextForms)]);
    }
    t.degree = 3;
    Type(*before, t);
    auto r = std::make_unique<Recalculation>();
    Recalculate(*before, *r, FitSolver::Standard, ViewOptions{});
    SaveAndOpen(*before, *r, *after);

    const PointTable& typed = TypedPoints(*after);
    ASSERT_NE(&typed, &after->Points) << "the file's doubles differ from the texts";
    for (int i = 1; i <= after->Points.ParamCount; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        EXPECT_EQ(typed.X(i), ParseNumber(t.x[k])) << t.x[k];
        EXPECT_EQ(typed.Y(i), ParseNumber(t.y[k])) << t.y[k];
        EXPECT_EQ(after->Points.X(i), static_cast<double>(ParseNumber(t.x[k]))) << t.x[k];
        EXPECT_EQ(after->Points.Y(i), static_cast<double>(ParseNumber(t.y[k]))) << t.y[k];
    }

    // The program's arithmetic fits the doubles, as before.
    auto doubles = std::make_unique<PointTable>();
    doubles->ParamCount = after->Points.ParamCount;
    doubles->CoefCount = after->Points.CoefCount;
    for (int i = 1; i <= doubles->ParamCount; ++i) {
        doubles->SetX(i, after->Points.X(i));
        doubles->SetY(i, after->Points.Y(i));
    }
    FitPolynomial(*doubles);
    const std::vector<std::string> shown = Shown(*after, FitSolver::Standard);
    for (int k = 0; k < kMaxCoefs; ++k)
        EXPECT_EQ(shown[static_cast<size_t>(k)], FormatNumber(doubles->Coef[k]));

    // An edit reads every row from its text: the table is as typed again.
    EditCell(*after, TableCell{1, 1}, after->XTexts[0]);
    EXPECT_EQ(&TypedPoints(*after), &after->Points);
}

// A text that is no number keeps the table's value; rows past the texts too.
TEST_F(TypedValues, ATextThatIsNoNumberKeepsItsValue) {
    Typed t{{"0.1", "0.2", "0.3"}, {"1.1", "2.2", "3.3"}, 1};
    Type(*before, t);
    for (int i = 1; i <= 3; ++i) before->Points.SetX(i, static_cast<double>(before->Points.X(i)));
    before->XTexts[1] = "abc";
    const PointTable& typed = TypedPoints(*before);
    EXPECT_EQ(typed.X(1), ParseNumber("0.1"));
    EXPECT_EQ(typed.X(2), static_cast<double>(ParseNumber("0.2")));
    EXPECT_EQ(typed.X(3), ParseNumber("0.3"));
    EXPECT_EQ(typed.ParamCount, 3);
    EXPECT_EQ(typed.CoefCount, 2);
}

}  // namespace
