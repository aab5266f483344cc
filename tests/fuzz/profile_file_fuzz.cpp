// The private-profile engine on any bytes: nothing is lost or changed that
// is not written, every read is one of its forms, and after any writes the
// profile reads exactly as its saved bytes read when opened again.

#include "fuzz_model.h"
#include "fuzz_target.h"

#include "core/number_text.h"
#include "io/profile_file.h"

#include <cmath>
#include <string>

namespace {

using namespace zorvell;
using namespace zorvell::fuzz;

const char* const kSections[] = {"基本情報", "入力x", "s", "S", "ア", "", "new"};
const char* const kKeys[] = {"ﾊﾟﾗﾒｰﾀ数", "№1", "k", "K", "ア", "a b", "0次"};
using namespace std::string_view_literals;
const std::string_view kValues[] = {""sv,       "1"sv,     " 2.5 "sv, "$FF"sv,  "'q'"sv,         "\""sv,
                                    "x\r\ny"sv, "\t8\t"sv, "〜¥"sv,   "a\0b"sv, "-2147483648"sv, "1e400"sv,
                                    "[s]"sv,    "k=v"sv};

}  // namespace

ZORVELL_FUZZ_TARGET(profile_file) {
    ProfileFile file(QStringLiteral("fuzz.ini"));
    file.Assign(input);
    FUZZ_CHECK(file.Bytes() == input);

    // Every read is one of its forms; reading changes nothing.
    for (const char* section : kSections)
        for (const char* key : kKeys) {
            const std::string text = file.ReadString(section, key, "\x01");
            FUZZ_CHECK(IsUtf8(text));
            FUZZ_CHECK(EncodeCp932(text).size() <= ProfileFile::kMaxValueBytes || text == "\x01");
            std::int32_t integer;
            const bool isInteger = ParseProfileInteger(text, integer);
            FUZZ_CHECK(file.ReadInteger(section, key, 7) == (isInteger ? integer : 7));
            const double number = file.ReadFloat(section, key, 0.5);
            FUZZ_CHECK(std::isfinite(number));
        }
    FUZZ_CHECK(file.Bytes() == input);

    // Writes chosen by the input.
    Choices choose(input);
    const int writes = static_cast<int>(choose.Next() % 12);
    for (int i = 0; i < writes; ++i) {
        const char* section = choose.Pick(kSections);
        const char* key = choose.Pick(kKeys);
        std::string value(choose.Pick(kValues));
        if (choose.Next() % 4 == 0) value = std::string(input.substr(0, choose.Next() % 3000));
        if (!IsUtf8(value)) value = DecodeCp932(value);
        file.WriteString(section, key, value);
        FUZZ_CHECK(file.ReadString(section, key, "\x01") == ReadBackOf(value));
    }

    // Opened again, the saved bytes read as the profile does.
    const std::string saved = file.Bytes();
    ProfileFile reopened(QStringLiteral("fuzz.ini"));
    reopened.Assign(saved);
    FUZZ_CHECK(reopened.Bytes() == saved);
    for (const char* section : kSections)
        for (const char* key : kKeys)
            FUZZ_CHECK(reopened.ReadString(section, key, "\x01") == file.ReadString(section, key, "\x01"));
}
