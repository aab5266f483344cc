#pragma once
// The data file: the main window's working state as the sections
// "基本情報", "色情報", "入力x", "出力y" and "最小二乗法による解An".
//
// Writing takes a snapshot of the state and reading returns one, so neither
// side needs the window: the main window and zorvell-fit fill and apply
// these structs. All texts are UTF-8; the file is code page 932.

#include "core/chart_appearance.h"
#include "core/product.h"
#include "io/file_path.h"
#include "io/profile_file.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvell {

// A file refused on opening, before anything of it is applied: a count
// outside what the program can hold, or a file that cannot be read.
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file refused because it lacks the section "基本情報": no data file of
// this program, though it may be a text another program wrote.
class NotDataFileError : public DataFileError {
public:
    using DataFileError::DataFileError;
};

// Longest chart title a file may hold. A title longer than any screen is a
// broken file, and each line costs memory.
constexpr std::int32_t kMaxTitleLines = 10000;

// What a save writes. The numbers come from the texts the tables show.
struct DataFileState {
    float ProductVersion = ::zorvell::ProductVersion;  // written with two decimals
    std::int32_t ParamCount = 0;
    std::int32_t CoefCount = 1;  // the degree + 1
    ChartAppearance Appearance;
    std::vector<std::string> XTexts;  // stgActual column 1, rows 1 … ParamCount
    std::vector<std::string> YTexts;  // stgActual column 2, rows 1 … ParamCount
    std::vector<std::string> CoefTexts;  // stgResolved column 1, rows 1 … CoefCount
};

// What an open applies, in this order: ParamCount, CoefCount, the title (emptied,
// then its lines), the bottom and the left axis title, the colours in field
// order (each axis colour to the labels, then to the title), the parameter
// table laid out for ParamCount, then point i (X[i], Y[i]) with its cell texts.
struct DataFileContent {
    std::int32_t ParamCount = 0;  // 2 … 1000
    std::int32_t CoefCount = 2;  // 1 … 21
    ChartAppearance Appearance;
    std::vector<long double> X;  // ParamCount values, each read as a double
    std::vector<long double> Y;
    std::vector<std::string> XTexts;  // number text of X[i]
    std::vector<std::string> YTexts;
};

// Saves the state into the file. Every table text is converted first: a text
// that is not a number throws ConversionError, one beyond the range of a double
// FloatingPointError (overflow), and the file is not touched. Then the keys are
// applied to the file's content (an existing file is updated: keys and sections
// of its own survive, surplus numbered keys stay) and the file is replaced in
// one step. Throws FileWriteError when it cannot be written; the old file then
// stays as it was. Throws std::invalid_argument when a text list is shorter
// than its count.
void WriteDataFile(const FilePath& fileName, const DataFileState& state);

// The same on a profile in memory, without saving it.
void WriteDataFile(ProfileFile& file, const DataFileState& state);

// Reads the file. Values that are missing or do not fit their form give
// their key's default (ChartColours, the default axis titles, 0 for a point, one
// empty title line); counts outside what the program holds (point count
// outside 2 … 1000, degree outside 0 … 20, more than kMaxTitleLines title
// lines) throw DataFileError, as does a file that cannot be read; a file
// without the section "基本情報" throws NotDataFileError. A refusal of the
// content names the file and the line of the count (NamedMessage).
DataFileContent ReadDataFile(const FilePath& fileName);

// The same on a profile in memory; its FileName() names it in refusals.
DataFileContent ReadDataFile(const ProfileFile& file);

}  // namespace zorvell
