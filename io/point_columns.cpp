#include "io/point_columns.h"

#include "core/number_text.h"
#include "core/point_table.h"
#include "core/visible_text.h"
#include "io/cp932.h"
#include "io/regular_file.h"

#include <algorithm>
#include <string>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zorvell {

PointColumnsError::PointColumnsError(int line, const std::string& reason, std::string_view name)
    : std::runtime_error(NamedMessage(name, line, reason)), line_(line), reason_(reason) {}

PointColumnsError PointColumnsError::Named(std::string_view name) const {
    return PointColumnsError(line_, reason_, name);
}

namespace {

enum class Separator { Tab, Comma, Blanks };

// What may stand before the '#' of a comment line.
template <typename Char>
bool IsBlankOrTab(Char c) {
    return c == Char(' ') || c == Char('\t');
}

// The rows of `text` from `pos`, a line's start, to its end: lines (ended by
// CR, LF or the end) holding a character that is neither a blank nor `mark`,
// comment lines left out. A row is counted at its line end: by the character
// before it when that is part of a number, otherwise by looking back over the
// blanks and marks before it, which a later line end never looks at again.
// A comment line is counted so too and taken back afterwards at its '#',
// looked for only in a text that holds one (rare in a text of numbers).
template <typename Char>
class RowCounter {
public:
    using View = std::basic_string_view<Char>;

    RowCounter(View text, std::size_t from, Char mark) : text_(text), from_(from), mark_(mark) {}

    std::size_t Count() {
        std::size_t i = from_;
        const std::size_t size = text_.size();
#ifdef __SSE2__
        // Sixteen characters at a time: masks of line ends, of blanks and
        // marks, and of the rest; most line ends follow a digit.
        unsigned beforeIsContent = 0;  // of the character before the chunk
        unsigned beforeIsFiller = 0;
        __m128i anyHash = _mm_setzero_si128();  // a '#' in a chunk: no branch on it
        for (; i + 16 <= size; i += 16) {
            unsigned ends, fillers;
            Masks(text_.data() + i, ends, fillers, anyHash);
            const unsigned content = ~(ends | fillers) & 0xFFFFu;
            if (ends != 0) {
                rows_ +=
                    static_cast<std::size_t>(__builtin_popcount(ends & (content << 1 | beforeIsContent)));
                for (unsigned late = ends & (fillers << 1 | beforeIsFiller); late != 0; late &= late - 1)
                    rows_ += LineHoldsContent(i + static_cast<std::size_t>(__builtin_ctz(late)));
            }
            beforeIsContent = content >> 15;
            beforeIsFiller = fillers >> 15;
        }
        previous_ = beforeIsContent ? Kind::Content : beforeIsFiller ? Kind::Filler : Kind::End;
        if (Mask(anyHash) != 0) {
            for (std::size_t at = text_.find(Char('#'), from_); at < i; at = text_.find(Char('#'), at + 1))
                comments_ += StartsComment(at);
        }
#endif
        for (; i < size; ++i) {
            const Char c = text_[i];
            if (IsEnd(c)) {
                EndLine(i);
                previous_ = Kind::End;
            } else {
                if (c == Char('#')) comments_ += StartsComment(i);
                previous_ = IsFiller(c) ? Kind::Filler : Kind::Content;
            }
        }
        EndLine(size);
        return rows_ - comments_;
    }

private:
    enum class Kind { End, Content, Filler };  // End also for the start of the first line

    static bool IsEnd(Char c) { return c == Char('\n') || c == Char('\r'); }
    bool IsFiller(Char c) const { return c == Char(' ') || c == mark_; }

#ifdef __SSE2__
    // Bit k of `ends` and `fillers` for character k of the sixteen at `at`;
    // the bytes of a '#' among them set in `anyHash`.
    void Masks(const Char* at, unsigned& ends, unsigned& fillers, __m128i& anyHash) const {
        if constexpr (sizeof(Char) == 1) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            ends = Mask(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
            fillers = Mask(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(mark_)))));
            anyHash = _mm_or_si128(anyHash, _mm_cmpeq_epi8(v, _mm_set1_epi8('#')));
        } else {
            // Two halves of eight, each compared whole and packed to bytes.
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
            const auto equal = [&](short c) {
                const __m128i wanted = _mm_set1_epi16(c);
                return _mm_packs_epi16(_mm_cmpeq_epi16(low, wanted), _mm_cmpeq_epi16(high, wanted));
            };
            ends = Mask(_mm_or_si128(equal('\n'), equal('\r')));
            fillers = Mask(_mm_or_si128(equal(' '), equal(static_cast<short>(mark_))));
            anyHash = _mm_or_si128(anyHash, equal('#'));
        }
    }
    static unsigned Mask(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }
#endif

    void EndLine(std::size_t end) {
        if (previous_ == Kind::Content) ++rows_;
        if (previous_ == Kind::Filler) rows_ += LineHoldsContent(end);
    }

    // Whether the '#' at `at` is the first character of its line other than
    // blanks and tabs: the line is a comment, counted as a row at its end.
    // Looks back no further than the character before the '#' that is no
    // blank or tab, so every character is looked at a bounded number of times.
    bool StartsComment(std::size_t at) const {
        for (std::size_t i = at; i > from_;) {
            const Char c = text_[--i];
            if (IsEnd(c)) return true;
            if (!IsBlankOrTab(c)) return false;
        }
        return true;
    }

    // Whether the line that ends at `end` holds a character that is neither
    // a blank nor a mark, looking back from its end.
    bool LineHoldsContent(std::size_t end) const {
        for (std::size_t i = end; i > from_;) {
            const Char c = text_[--i];
            if (IsEnd(c)) return false;
            if (!IsFiller(c)) return true;
        }
        return false;
    }

    View text_;
    std::size_t from_;
    Char mark_;
    std::size_t rows_ = 0;  // comment lines included
    std::size_t comments_ = 0;
    Kind previous_ = Kind::End;
};

template <typename Char>
class BlockReader {
public:
    using View = std::basic_string_view<Char>;

    BlockReader(View text, std::size_t maxRows) : text_(text), maxRows_(maxRows) {
        if constexpr (std::is_same_v<Char, char16_t>) {
            if (!text_.empty() && text_.front() == u'\uFEFF') text_.remove_prefix(1);  // the byte-order mark
        }
        separator_ = HoldsOutsideComments(Char('\t')) ? Separator::Tab
            : HoldsOutsideComments(Char(','))         ? Separator::Comma
                                                      : Separator::Blanks;
        mark_ = separator_ == Separator::Tab ? Char('\t')
            : separator_ == Separator::Comma ? Char(',')
                                             : Char(' ');
    }

    PointColumns Read() {
        PointColumns block;
        // The rows asked for: their widest row, and where they end.
        Cursor at;
        Cursor dataStart;
        bool first = true;
        std::size_t readRows = 0;
        Cursor readEnd;
        while (at.pos < text_.size()) {
            const Line line = LineAt(at);
            if (IsComment(line.text)) {
                if (first) dataStart = line.next;
                at = line.next;
                continue;
            }
            const Shape shape = ShapeOf(line.text);
            if (shape.cells > 0) {
                if (first) {
                    first = false;
                    block.hasHeader = !AnyCellIsNumber(line.text);
                    if (block.hasHeader) {
                        at = line.next;
                        dataStart = at;
                        continue;
                    }
                    dataStart = at;
                }
                if (readRows == maxRows_) break;
                ++readRows;
                block.columns = std::max(block.columns, shape.cells);
                readEnd = line.next;
            } else if (first) {
                dataStart = line.next;
            }
            at = line.next;
        }
        if (readRows == 0) readEnd = dataStart;
        block.rowCount = readRows + CountRows(readEnd.pos);
        if (block.rowCount == 0) throw PointColumnsError(0, "数値の行がありません");

        const bool two = block.columns >= 2;
        const bool three = block.columns >= 3;
        block.first.reserve(readRows);
        if (two) block.second.reserve(readRows);
        if (three) block.third.reserve(readRows);
        bool anyRow = false;
        for (at = dataStart; at.pos < readEnd.pos;) {
            const Line line = LineAt(at);
            at = line.next;
            if (IsComment(line.text)) continue;
            const Shape shape = ShapeOf(line.text);
            if (shape.cells == 0) {
                // An empty cell of a single column: skipping it would move
                // every value below it up by one row.
                if (!two && anyRow) throw PointColumnsError(line.number, "数値がありません");
                continue;
            }
            anyRow = true;
            block.first.push_back(ReadCell(shape.first, line.number));
            if (!two) continue;
            if (shape.cells < 2) throw PointColumnsError(line.number, "2 列目の数値がありません");
            block.second.push_back(ReadCell(shape.second, line.number));
            if (!three) continue;
            long double value = 0;
            block.third.push_back(ParseCell(shape.third, value) ? std::optional(value) : std::nullopt);
        }
        return block;
    }

private:
    struct Cursor {
        std::size_t pos = 0;
        int number = 1;  // the line that starts at pos
    };
    struct Line {
        View text;
        int number;
        Cursor next;
    };
    // The cells of a line that count: empty cells at its end (a
    // spreadsheet's trailing tab, a comma closing the line) do not widen the
    // block. The first three of them.
    struct Shape {
        int cells = 0;
        View first;
        View second;
        View third;
    };

    static bool IsLineEnd(Char c) { return c == Char('\n') || c == Char('\r'); }
    static bool IsBlank(Char c) { return c == Char(' '); }

    // The line at the cursor without its line end (CR LF, LF or a lone CR).
    Line LineAt(Cursor at) const {
        std::size_t end = at.pos;
        while (end < text_.size() && !IsLineEnd(text_[end])) ++end;
        std::size_t next = end;
        if (next < text_.size())
            next +=
                text_[next] == Char('\r') && next + 1 < text_.size() && text_[next + 1] == Char('\n') ? 2 : 1;
        return Line{text_.substr(at.pos, end - at.pos), at.number, Cursor{next, at.number + 1}};
    }

    // A line whose first character other than blanks and tabs is '#'.
    static bool IsComment(View line) {
        for (const Char c : line) {
            if (!IsBlankOrTab(c)) return c == Char('#');
        }
        return false;
    }

    // Whether `c` stands in a line that is no comment. A comment's tabs and
    // commas ("# x, y") say nothing of how the rows are separated.
    bool HoldsOutsideComments(Char c) const {
        constexpr Char kLineEnds[] = {Char('\n'), Char('\r')};
        const View lineEnds(kLineEnds, 2);
        for (std::size_t at = text_.find(c); at != View::npos;) {
            const std::size_t before = text_.find_last_of(lineEnds, at);
            const std::size_t start = before == View::npos ? 0 : before + 1;
            const std::size_t end = text_.find_first_of(lineEnds, at);
            if (!IsComment(text_.substr(start, end == View::npos ? View::npos : end - start))) return true;
            if (end == View::npos) return false;
            at = text_.find(c, end);
        }
        return false;
    }

    static View TrimBlanks(View s) {
        while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
        while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
        return s;
    }

    // Calls visit(cell) for every cell of the line, the empty ones included.
    template <typename Visit>
    void ForEachCell(View line, Visit&& visit) const {
        if (separator_ == Separator::Blanks) {
            std::size_t i = 0;
            while (i < line.size()) {
                while (i < line.size() && IsBlank(line[i])) ++i;
                const std::size_t start = i;
                while (i < line.size() && !IsBlank(line[i])) ++i;
                if (i > start && !visit(line.substr(start, i - start))) return;
            }
            return;
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = line.find(mark_, start);
            if (!visit(TrimBlanks(line.substr(start, end == View::npos ? end : end - start)))) return;
            if (end == View::npos) return;
            start = end + 1;
        }
    }

    Shape ShapeOf(View line) const {
        Shape shape;
        int index = 0;
        ForEachCell(line, [&](View cell) {
            if (index == 0) shape.first = cell;
            if (index == 1) shape.second = cell;
            if (index == 2) shape.third = cell;
            ++index;
            if (!cell.empty()) shape.cells = index;
            return true;
        });
        return shape;
    }

    bool AnyCellIsNumber(View line) const {
        bool any = false;
        long double ignored = 0;
        ForEachCell(line, [&](View cell) {
            any = ParseCell(cell, ignored);
            return !any;
        });
        return any;
    }

    // The rows from `pos` (the start of a line) to the end: lines holding
    // anything but blanks and separators.
    std::size_t CountRows(std::size_t pos) const { return RowCounter<Char>(text_, pos, mark_).Count(); }

    static bool ParseCell(View cell, long double& value) {
        if (cell.size() > kMaxCellCharacters) return false;
        if constexpr (std::is_same_v<Char, char>) {
            return TryParseNumber(cell, value);
        } else {
            // A number is ASCII; anything else in the cell makes it none.
            std::string narrow;
            narrow.reserve(cell.size());
            for (Char c : cell) {
                if (c >= 0x80) return false;
                narrow += static_cast<char>(c);
            }
            return TryParseNumber(narrow, value);
        }
    }

    // A cell as a message quotes it, as UTF-8: a line can be very long.
    static std::string Quoted(View cell) {
        constexpr std::size_t kMaxQuoted = 40;
        std::size_t characters = 0;
        if constexpr (std::is_same_v<Char, char>) {
            std::size_t end = cell.size();
            for (std::size_t i = 0; i < cell.size(); ++i) {
                const auto byte = static_cast<unsigned char>(cell[i]);
                if ((byte & 0xC0) != 0x80 && characters++ == kMaxQuoted) {
                    end = i;
                    break;
                }
            }
            const std::string_view quoted = cell.substr(0, end);
            const std::string_view more = end < cell.size() ? "…" : "";
            if (IsValidUtf8(quoted)) return std::string(quoted) + std::string(more);
            // A cell of a code-page-932 file, shown as its characters.
            std::size_t cut = 0;
            for (std::size_t n = 0; cut < cell.size() && n < kMaxQuoted; ++n)
                cut += Cp932CharLength(cell, cut);
            return DecodeCp932(cell.substr(0, cut)) + (cut < cell.size() ? "…" : "");
        } else {
            std::string out;
            for (std::size_t i = 0; i < cell.size(); ++i) {
                if (characters++ == kMaxQuoted) return out + "…";
                char32_t c = cell[i];
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < cell.size() && cell[i + 1] >= 0xDC00 &&
                    cell[i + 1] <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (cell[i + 1] - 0xDC00);
                    ++i;
                } else if (c >= 0xD800 && c <= 0xDFFF) {
                    c = 0xFFFD;
                }
                AppendUtf8(out, c);
            }
            return out;
        }
    }

    static void AppendUtf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    static long double ReadCell(View cell, int line) {
        long double value = 0;
        if (!ParseCell(cell, value)) throw PointColumnsError(line, ConversionError(Quoted(cell)).what());
        return value;
    }

    View text_;
    std::size_t maxRows_;
    Separator separator_ = Separator::Blanks;
    Char mark_ = Char(' ');
};

}  // namespace

PointColumns ReadPointColumns(std::string_view text, std::size_t maxRows) {
    // The byte-order mark as UTF-8 bytes.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return BlockReader<char>(text, maxRows).Read();
}

PointColumns ReadPointColumns(std::u16string_view text, std::size_t maxRows) {
    return BlockReader<char16_t>(text, maxRows).Read();
}

PointColumns ReadPointList(std::string_view text, std::string_view name) {
    try {
        PointColumns block = ReadPointColumns(text, kMaxPoints);
        if (block.columns < 2) throw PointColumnsError(0, "数値の列が 2 列ありません");
        if (block.rowCount < static_cast<std::size_t>(kMinPoints))
            throw PointColumnsError(0, "数値の行が " + std::to_string(kMinPoints) + " 行ありません");
        return block;
    } catch (const PointColumnsError& e) {
        throw e.Named(name);
    }
}

std::string WideBlockNote(const PointColumns& block) {
    if (block.columns <= 2) return {};
    return std::to_string(block.columns) + " 列のうち最初の 2 列を x と y にしました";
}

std::size_t Utf8Length(std::u16string_view text) noexcept {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

std::size_t PastePointColumns(const PointColumns& block, int row, int column, PointTable& points) {
    const std::size_t room = static_cast<std::size_t>(kMaxPoints - row + 1);
    const std::size_t rows = std::min(block.first.size(), room);
    const int last = row + static_cast<int>(rows) - 1;
    for (int i = points.ParamCount + 1; i <= last; ++i) {
        points.SetX(i, 0);
        points.SetY(i, 0);
    }
    points.ParamCount = std::max(points.ParamCount, static_cast<std::int32_t>(last));
    for (std::size_t k = 0; k < rows; ++k) {
        const int i = row + static_cast<int>(k);
        if (!block.second.empty()) {
            points.SetX(i, block.first[k]);
            points.SetY(i, block.second[k]);
        } else if (column == 2) {
            points.SetY(i, block.first[k]);
        } else {
            points.SetX(i, block.first[k]);
        }
    }
    return rows;
}

}  // namespace zorvell
