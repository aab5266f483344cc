#include "io/cp932.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace zorvell {
namespace {

// One conversion descriptor per direction and thread, opened on first use:
// a data file converts thousands of short names and values, and opening a
// descriptor costs far more than one of those conversions.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` and appends to `out`. On an invalid sequence calls
    // skip(rest) for the number of input bytes to drop and appends
    // `replacement` instead of them.
    template <typename Skip>
    void Convert(std::string_view in, std::string& out, std::string_view replacement, Skip skip) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        while (srcLeft > 0) {
            // Neither direction more than triples the byte count.
            const std::size_t start = out.size();
            out.resize(start + 3 * srcLeft + 4);
            char* dst = out.data() + start;
            std::size_t dstLeft = out.size() - start;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int err = errno;
            out.resize(out.size() - dstLeft);
            if (rc != static_cast<std::size_t>(-1)) break;
            if (err == E2BIG) continue;
            // EILSEQ, or EINVAL for a sequence cut off at the end.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            const std::size_t n = err == EINVAL ? srcLeft : skip(std::string_view(src, srcLeft));
            out.append(replacement);
            src += n;
            srcLeft -= n;
        }
        // Flush any shift state (none for these encodings, but cheap).
        char tail[8];
        char* dst = tail;
        std::size_t dstLeft = sizeof tail;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(tail, sizeof tail - dstLeft);
    }

private:
    iconv_t cd_;
};

// Bytes of one UTF-8 character at the start of `s`, or 1 when it is not a
// well-formed one.
std::size_t Utf8CharLength(std::string_view s) {
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = b < 0x80     ? 1
        : b >= 0xC2 && b <= 0xDF ? 2
        : b >= 0xE0 && b <= 0xEF ? 3
        : b >= 0xF0 && b <= 0xF4 ? 4
                                 : 0;
    if (n == 0 || n > s.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

std::size_t Cp932PrefixLength(std::string_view bytes, std::size_t maxBytes) noexcept {
    if (bytes.size() <= maxBytes) return bytes.size();
    std::size_t pos = 0;
    while (pos < maxBytes) {
        const std::size_t n = Cp932CharLength(bytes, pos);
        if (pos + n > maxBytes) break;
        pos += n;
    }
    return pos;
}

std::string EncodeCp932(std::string_view utf8) {
    std::string out;
    std::size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii == utf8.size()) return std::string(utf8);  // ASCII is the same in both
    thread_local Converter converter("CP932", "UTF-8");
    out.reserve(utf8.size());
    converter.Convert(utf8, out, "?", Utf8CharLength);
    return out;
}

std::vector<Cp932Miss> FindCp932Misses(std::string_view utf8) {
    std::vector<Cp932Miss> misses;
    // Most texts come back whole; only those that do not are looked at one
    // character at a time.
    if (DecodeCp932(EncodeCp932(utf8)) == utf8) return misses;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t n = Utf8CharLength(utf8.substr(pos));
        const std::string_view one = utf8.substr(pos, n);
        if (static_cast<unsigned char>(one[0]) >= 0x80) {
            std::string back = DecodeCp932(EncodeCp932(one));
            if (back != one) misses.push_back({pos, n, std::move(back)});
        }
        pos += n;
    }
    return misses;
}

std::string DecodeCp932(std::string_view bytes) {
    std::string out;
    std::size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    if (ascii == bytes.size()) return std::string(bytes);
    thread_local Converter converter("UTF-8", "CP932");
    out.reserve(bytes.size() * 3 / 2);
    // An unassigned pair is one broken character; a lead byte before a byte
    // that cannot end a pair is broken alone, so an ASCII byte after it survives.
    converter.Convert(bytes, out, "\xEF\xBF\xBD",
                      [](std::string_view rest) { return Cp932CharLength(rest, 0); });
    return out;
}

}  // namespace zorvell
