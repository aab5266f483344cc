#pragma once
// The data file: the main window's working state as the sections
// "基本情報", "色情報", "入力x", "出力y" and "最小二乗法による解An".
//
// Writing takes a snapshot of the state and reading returns one, so neither
// side needs the window: the main window and zorvell-fit fill and apply
// these structs. All texts are UTF-8; the file is code page 932.

#include "io/profile_file.h"

#include <QString>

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

// Longest chart title a file may hold. A title longer than any screen is a
// broken file, and each line costs memory.
constexpr std::int32_t kMaxTitleLines = 10000;

// The ten colours of the chart, 0x00BBGGRR, in the order of the file. The
// initial values are the start-up colours, which are also what a missing key
// gives.
struct ChartColours {
    std::uint32_t GradientStart = 0x00FF00;     // "ｸﾞﾗﾃﾞｰｼｮﾝ開始色" (clLime)
    std::uint32_t GradientEnd = 0x00FFFF;       // "ｸﾞﾗﾃﾞｰｼｮﾝ終了色" (clYellow)
    std::uint32_t Title = 0x000000;             // "主題色": the main title's font
    std::uint32_t BottomAxis = 0x000000;        // "X軸ﾀｲﾄﾙ色": labels, then title
    std::uint32_t LeftAxis = 0x000000;          // "Y軸ﾀｲﾄﾙ色": labels, then title
    std::uint32_t ActualSeries = 0xFF0000;      // "実測値ﾌﾟﾛｯﾄ色": selActData (clBlue)
    std::uint32_t CalculatedSeries = 0x0000FF;  // "計算値ﾌﾟﾛｯﾄ色": selCalData (clRed)
    std::uint32_t BackWall = 0xB4FFFF;          // "ｸﾞﾗﾌ背景色"
    std::uint32_t BottomWall = 0xB4FFFF;        // "ｸﾞﾗﾌ床色"
    std::uint32_t LeftWall = 0xB4FFFF;          // "ｸﾞﾗﾌ左壁色"

    bool operator==(const ChartColours&) const = default;
};

// What a save writes. The numbers come from the texts the tables show.
struct DataFileState {
    float ProductVersion = 1.01f;  // written with two decimals
    std::int32_t ParamCount = 0;
    std::int32_t CoefCount = 1;    // the degree + 1
    std::vector<std::string> TitleLines;
    std::string BottomAxisTitle;
    std::string LeftAxisTitle;
    ChartColours Colours;
    std::vector<std::string> XTexts;     // stgActual column 1, rows 1 … ParamCount
    std::vector<std::string> YTexts;     // stgActual column 2, rows 1 … ParamCount
    std::vector<std::string> CoefTexts;  // stgResolved column 1, rows 1 … CoefCount
};

// What an open applies, in this order: ParamCount, CoefCount, the title (emptied,
// then TitleLines), BottomAxisTitle, LeftAxisTitle, the colours in field order
// (each axis colour to the labels, then to the title), the parameter table laid
// out for ParamCount, then point i (X[i], Y[i]) with its cell texts.
struct DataFileContent {
    std::int32_t ParamCount = 0;  // 2 … 1000
    std::int32_t CoefCount = 2;   // 1 … 21
    std::vector<std::string> TitleLines;
    std::string BottomAxisTitle;
    std::string LeftAxisTitle;
    ChartColours Colours;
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
void WriteDataFile(const QString& fileName, const DataFileState& state);

// The same on a profile in memory, without saving it.
void WriteDataFile(ProfileFile& file, const DataFileState& state);

// Reads the file. Values that are missing or do not fit their form give
// their key's default (ChartColours, "入力 x", "出力 y", 0 for a point, one
// empty title line); counts outside what the program holds (point count
// outside 2 … 1000, degree outside 0 … 20, more than kMaxTitleLines title
// lines) throw DataFileError, as does a file that cannot be read.
DataFileContent ReadDataFile(const QString& fileName);

// The same on a profile in memory.
DataFileContent ReadDataFile(const ProfileFile& file);

}  // namespace zorvell
