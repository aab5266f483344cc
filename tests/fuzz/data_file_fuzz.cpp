// A data file of any content is refused or read within the program's
// limits; what was read, saved over the same file and read again, gives
// the same points, counts, colours and (as the format keeps them) titles.

#include "fuzz_model.h"
#include "fuzz_target.h"

#include "core/fp_environment.h"
#include "core/number_text.h"
#include "io/data_file.h"
#include "io/narrow.h"

#include <cmath>
#include <string>

namespace {

using namespace zorvell;
using namespace zorvell::fuzz;

void CheckLimits(const DataFileContent& c) {
    FUZZ_CHECK(c.ParamCount >= 2 && c.ParamCount <= 1000);
    FUZZ_CHECK(c.CoefCount >= 1 && c.CoefCount <= 21);
    FUZZ_CHECK(c.Appearance.Titles.Lines.size() <= static_cast<std::size_t>(kMaxTitleLines));
    const auto n = static_cast<std::size_t>(c.ParamCount);
    FUZZ_CHECK(c.X.size() == n && c.Y.size() == n && c.XTexts.size() == n && c.YTexts.size() == n);
    for (std::size_t i = 0; i < n; ++i) {
        FUZZ_CHECK(std::isfinite(c.X[i]) && std::isfinite(c.Y[i]));
        FUZZ_CHECK(c.X[i] == static_cast<long double>(static_cast<double>(c.X[i])));
        FUZZ_CHECK(c.XTexts[i] == FormatNumber(c.X[i]));
        FUZZ_CHECK(c.YTexts[i] == FormatNumber(c.Y[i]));
    }
}

// The double a table text is saved as.
long double Saved(const std::string& text) {
    double d = 0;
    FUZZ_CHECK(NarrowToDouble(ParseNumber(text), d));
    return d;
}

}  // namespace

ZORVELL_FUZZ_TARGET(data_file) {
    ProfileFile file(QStringLiteral("fuzz.csv"));
    file.Assign(input);
    DataFileContent read;
    try {
        read = ReadDataFile(file);
    } catch (const DataFileError&) {
        return;
    }
    CheckLimits(read);

    DataFileState state;
    state.ParamCount = read.ParamCount;
    state.CoefCount = read.CoefCount;
    state.Appearance = read.Appearance;
    state.XTexts = read.XTexts;
    state.YTexts = read.YTexts;
    state.CoefTexts.assign(static_cast<std::size_t>(read.CoefCount), "0");
    try {
        WriteDataFile(file, state);
    } catch (const FloatingPointError& e) {
        // A double near the largest one shows with 15 digits as a text
        // beyond it; saving that text overflows, as Save As does.
        FUZZ_CHECK(e.fault() == FloatingPointFault::Overflow);
        return;
    }

    ProfileFile reopened(QStringLiteral("fuzz.csv"));
    reopened.Assign(file.Bytes());
    const DataFileContent again = ReadDataFile(reopened);
    CheckLimits(again);
    FUZZ_CHECK(again.ParamCount == read.ParamCount);
    FUZZ_CHECK(again.CoefCount == read.CoefCount);
    FUZZ_CHECK(again.Appearance.Colours == read.Appearance.Colours);
    FUZZ_CHECK(again.XTexts == read.XTexts);
    FUZZ_CHECK(again.YTexts == read.YTexts);
    for (std::size_t i = 0; i < read.X.size(); ++i) {
        FUZZ_CHECK(again.X[i] == Saved(read.XTexts[i]));
        FUZZ_CHECK(again.Y[i] == Saved(read.YTexts[i]));
    }
    FUZZ_CHECK(again.Appearance.Titles.Lines.size() == read.Appearance.Titles.Lines.size());
    for (std::size_t i = 0; i < read.Appearance.Titles.Lines.size(); ++i)
        FUZZ_CHECK(again.Appearance.Titles.Lines[i] == ReadBackOf(read.Appearance.Titles.Lines[i]));
    FUZZ_CHECK(again.Appearance.Titles.BottomAxis == ReadBackOf(read.Appearance.Titles.BottomAxis));
    FUZZ_CHECK(again.Appearance.Titles.LeftAxis == ReadBackOf(read.Appearance.Titles.LeftAxis));
}
