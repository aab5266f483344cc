/*
 * Turns a snapshot of the working state into keyed sections of a profile, and turns such a profile
 * back into values to apply. A save converts the table texts to doubles first, then loads what the
 * file already holds, sets the keys over it and saves, so a refused text stops it before the file
 * is read. An open checks the basic section, then the counts, and only then reads what those
 * counts size. Both directions share the key names and the colour table, so they must change
 * together. The version and the solution values are written but not read back; of the solution,
 * only the degree returns.
 */
#include "io/data_file.h"

#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/point_table.h"
#include "io/narrow.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace zorvell {
namespace {

// These spellings are the file format: if one changes, values stored under the old spelling are no
// longer found and fall back to defaults or a refusal.
constexpr std::string_view kBasicSection = "基本情報";
constexpr std::string_view kColourSection = "色情報";
constexpr std::string_view kInputSection = "入力x";
constexpr std::string_view kOutputSection = "出力y";
constexpr std::string_view kCoefSection = "最小二乗法による解An";

constexpr std::string_view kVersionKey = "ﾊﾞｰｼﾞｮﾝ";
constexpr std::string_view kParamCountKey = "ﾊﾟﾗﾒｰﾀ数";
constexpr std::string_view kDegreeKey = "次数";
constexpr std::string_view kTitleCountKey = "主題行数";
constexpr std::string_view kTitleLinePrefix = "主題";
constexpr std::string_view kBottomTitleKey = "X軸ﾀｲﾄﾙ";
constexpr std::string_view kLeftTitleKey = "Y軸ﾀｲﾄﾙ";
constexpr std::string_view kPointPrefix = "№";
constexpr std::string_view kCoefSuffix = "次";

// The colour keys in file order, each with its field.
struct ColourKey {
    std::string_view key;
    // A pointer to member lets one table drive both the writing and the reading loop, so a new
    // colour needs only a row here.
    std::uint32_t ChartColours::*field;
};
constexpr ColourKey kColourKeys[] = {
    {"ｸﾞﾗﾃﾞｰｼｮﾝ開始色", &ChartColours::GradientStart},
    {"ｸﾞﾗﾃﾞｰｼｮﾝ終了色", &ChartColours::GradientEnd},
    {"主題色", &ChartColours::Title},
    {"X軸ﾀｲﾄﾙ色", &ChartColours::BottomAxis},
    {"Y軸ﾀｲﾄﾙ色", &ChartColours::LeftAxis},
    {"実測値ﾌﾟﾛｯﾄ色", &ChartColours::ActualSeries},
    {"計算値ﾌﾟﾛｯﾄ色", &ChartColours::CalculatedSeries},
    {"ｸﾞﾗﾌ背景色", &ChartColours::BackWall},
    {"ｸﾞﾗﾌ床色", &ChartColours::BottomWall},
    {"ｸﾞﾗﾌ左壁色", &ChartColours::LeftWall},
};

// Numbered("№", 3) gives "№3"; with an empty prefix and the suffix "次", 0 gives "0次".
std::string Numbered(std::string_view prefix, int i, std::string_view suffix = {}) {
    std::string key(prefix);
    key += std::to_string(i);
    key += suffix;
    return key;
}

// The double a table text stands for, as the file stores it.
double StoredNumber(const std::string& text) {
    double value;
    // Narrowing here means an overflow is thrown during conversion, not halfway through writing
    // keys.
    if (!NarrowToDouble(ParseNumber(text), value)) ThrowFloatingPoint(FloatingPointFault::Overflow);
    return value;
}

// The default passes the same range check as a stored value, so a default outside the range makes
// the key mandatory.
std::int32_t ReadCount(const ProfileFile& file, std::string_view key, std::int32_t def, std::int32_t min,
                       std::int32_t max, std::string_view range) {
    std::int32_t value;
    const bool present = ParseProfileInteger(file.ReadString(kBasicSection, key, {}), value);
    if (!present) value = def;
    if (value >= min && value <= max) return value;
    // A default that does not fit is not in the file: say what is missing.
    const int line = file.KeyLineNumber(kBasicSection, key);
    // Three cases: a parsed value out of range, a key that is there but does not parse, and no key
    // at all. Only the first can quote a number from the file.
    const std::string reason = present
        ? std::string(key) + "=" + std::to_string(value) + " は範囲外です (" + std::string(range) + ")"
        : line > 0 ? std::string(key) + " が整数ではありません"
                   : std::string(key) + " がありません";
    throw DataFileError(NamedMessage(file.FileName().bytes(), line, reason));
}

// x and y have equal length, which the writing loop relies on when it indexes y by the size of x.
struct StoredNumbers {
    std::vector<double> x, y, coef;
};

StoredNumbers ConvertTables(const DataFileState& state) {
    // A negative count becomes 0 before the cast; cast directly, -1 would be a huge size.
    const auto points = static_cast<std::size_t>(std::max(state.ParamCount, 0));
    const auto coefs = static_cast<std::size_t>(std::max(state.CoefCount, 0));
    // Longer lists are accepted, and texts past the count are ignored.
    if (state.XTexts.size() < points || state.YTexts.size() < points || state.CoefTexts.size() < coefs)
        throw std::invalid_argument("data file state: fewer texts than its counts");
    StoredNumbers n;
    n.x.reserve(points);
    n.y.reserve(points);
    n.coef.reserve(coefs);
    // In the order of the keys, so the first bad text is the one reported.
    for (std::size_t i = 0; i < points; ++i) {
        n.x.push_back(StoredNumber(state.XTexts[i]));
        n.y.push_back(StoredNumber(state.YTexts[i]));
    }
    for (std::size_t k = 0; k < coefs; ++k) n.coef.push_back(StoredNumber(state.CoefTexts[k]));
    return n;
}

// Keys are only set, not removed: saving 3 points over a file of 5 leaves №4 and №5, which a
// reader skips because the count says 3.
void WriteKeys(ProfileFile& file, const DataFileState& state, const StoredNumbers& n) {
    const ChartTitles& titles = state.Appearance.Titles;
    file.WriteString(kBasicSection, kVersionKey, FormatFixed(state.ProductVersion, 2));
    file.WriteInteger(kBasicSection, kParamCountKey, state.ParamCount);
    // The file holds the degree, one less than the count: 3 coefficients are written as 2, and
    // reading adds the 1 back.
    file.WriteInteger(kBasicSection, kDegreeKey, state.CoefCount - 1);
    file.WriteInteger(kBasicSection, kTitleCountKey, static_cast<std::int32_t>(titles.Lines.size()));
    for (std::size_t i = 0; i < titles.Lines.size(); ++i)
        file.WriteString(kBasicSection, Numbered(kTitleLinePrefix, static_cast<int>(i)), titles.Lines[i]);
    file.WriteString(kBasicSection, kBottomTitleKey, titles.BottomAxis);
    file.WriteString(kBasicSection, kLeftTitleKey, titles.LeftAxis);

    // Colours go through a signed integer: 0xFF000000 is passed as -16777216, and the cast on
    // reading restores the same bits.
    for (const ColourKey& c : kColourKeys)
        file.WriteInteger(kColourSection, c.key,
                          static_cast<std::int32_t>(state.Appearance.Colours.*c.field));

    // x and y alternate; each key still lands in its own section.
    for (std::size_t i = 0; i < n.x.size(); ++i) {
        // Points are numbered from 1, while title lines and coefficients start at 0.
        const std::string key = Numbered(kPointPrefix, static_cast<int>(i + 1));
        file.WriteFloat(kInputSection, key, n.x[i]);
        file.WriteFloat(kOutputSection, key, n.y[i]);
    }
    for (std::size_t k = 0; k < n.coef.size(); ++k)
        file.WriteFloat(kCoefSection, Numbered({}, static_cast<int>(k), kCoefSuffix), n.coef[k]);
}

}  // namespace

void WriteDataFile(ProfileFile& file, const DataFileState& state) {
    // The argument is evaluated before WriteKeys starts, so a conversion that throws leaves the
    // profile unchanged.
    WriteKeys(file, state, ConvertTables(state));
}

void WriteDataFile(const FilePath& fileName, const DataFileState& state) {
    const StoredNumbers numbers = ConvertTables(state);
    ProfileFile file(fileName);
    // A file that exists but is not read (a FIFO, a device, a folder, one
    // too large or unreadable) cannot be updated either.
    switch (file.Load()) {
    // Loaded content is the base the new keys are laid over; a missing file is no error here,
    // unlike on opening.
    case ProfileFile::LoadStatus::Loaded:
    case ProfileFile::LoadStatus::Missing: break;
    case ProfileFile::LoadStatus::NotRegular:
        throw FileWriteError(fileName, FailedSave(SaveFailure::NotRegularFile));
    case ProfileFile::LoadStatus::TooLarge:
        throw FileWriteError(fileName, FailedSave(SaveFailure::FileTooLarge));
    case ProfileFile::LoadStatus::Unreadable:
        throw FileWriteError(fileName, FailedSave(SaveFailure::NoPermission));
    }
    WriteKeys(file, state, numbers);
    file.Save();
}

DataFileContent ReadDataFile(const ProfileFile& file) {
    // Every file of the program has its first section; without it the file
    // is something else (a text in another encoding, an empty file).
    if (!file.HasSection(kBasicSection))
        throw NotDataFileError(NamedMessage(file.FileName().bytes(), 0,
                                            "このプログラムのデータファイルではありません ([" +
                                                std::string(kBasicSection) + "] がありません)"));
    DataFileContent c;
    // The counts are checked before anything is read that depends on them.
    c.ParamCount = ReadCount(file, kParamCountKey, 1, kMinPoints, kMaxPoints, "2 ～ 1000");
    // Without a usable degree the default 1 applies, which gives 2 coefficients.
    c.CoefCount = ReadCount(file, kDegreeKey, 1, 0, kMaxCoefs - 1, "0 ～ 20") + 1;
    // There is no lower limit: zero or a negative count passes and gives an empty title, as the
    // loop below does not run. The upper limit bounds the memory used.
    const std::int32_t titleLines =
        ReadCount(file, kTitleCountKey, 1, INT32_MIN, kMaxTitleLines, "10000 以下");

    // The file's lines replace the start-up title; a missing key gives its
    // start-up value.
    ChartTitles& titles = c.Appearance.Titles;
    titles.Lines.clear();
    for (std::int32_t i = 0; i < titleLines; ++i)
        titles.Lines.push_back(file.ReadString(kBasicSection, Numbered(kTitleLinePrefix, i), {}));
    titles.BottomAxis = file.ReadString(kBasicSection, kBottomTitleKey, kDefaultBottomAxisTitle);
    titles.LeftAxis = file.ReadString(kBasicSection, kLeftTitleKey, kDefaultLeftAxisTitle);

    ChartColours& colours = c.Appearance.Colours;
    // The value already in the field is the default, so a missing key keeps the initial colour.
    for (const ColourKey& k : kColourKeys)
        colours.*k.field = static_cast<std::uint32_t>(
            file.ReadInteger(kColourSection, k.key, static_cast<std::int32_t>(colours.*k.field)));

    const auto points = static_cast<std::size_t>(c.ParamCount);
    c.X.reserve(points);
    c.Y.reserve(points);
    c.XTexts.reserve(points);
    c.YTexts.reserve(points);
    for (int i = 1; i <= c.ParamCount; ++i) {
        const std::string key = Numbered(kPointPrefix, i);
        c.X.push_back(file.ReadFloat(kInputSection, key, 0.0));
        c.Y.push_back(file.ReadFloat(kOutputSection, key, 0.0));
        // The cell text is formatted anew from the number read, not copied from the file, so text
        // and value agree.
        c.XTexts.push_back(FormatNumber(c.X.back()));
        c.YTexts.push_back(FormatNumber(c.Y.back()));
    }
    return c;
}

DataFileContent ReadDataFile(const FilePath& fileName) {
    ProfileFile file(fileName);
    // The refusal text comes from the profile itself, which knows why its load failed.
    if (file.Load() != ProfileFile::LoadStatus::Loaded) throw DataFileError(file.LoadRefusal());
    return ReadDataFile(file);
}

}  // namespace zorvell
