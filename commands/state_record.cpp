/*
 * Takes full snapshots of the working state, reduces two of them to the rows that differ, and
 * splices those rows back in either direction. RecordOf makes the snapshots, Between strips the
 * rows shared at the top and bottom, and Undo and Redo both run through Apply with the two sides
 * swapped. Points are numbered from 1 in the point table but from 0 in the text vectors and the
 * records, so the loops convert between the two. The comparisons keep two notions apart: exact
 * equality of rows, which decides what is stored, and visible difference, which decides whether
 * the step counts.
 */
#include "commands/state_record.h"

#include "core/number_text.h"

#include <cmath>

namespace zorvell {

namespace {

// Exactly the same value: -0 is not 0, and a NaN is the same as a NaN.
bool SameValue(long double a, long double b) {
    // A NaN is unequal even to itself, so without this a row holding one would differ from its own
    // copy.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

ShownAppearance AppearanceOf(const WorkingState& s) {
    return {s.Appearance, s.XColumnHeader, s.YColumnHeader};
}

// The first row, counted from 0, with a cell whose text is no number: every
// re-reading of the table stops there, so from that row on the values are
// those read before, not what the texts say. `count` when every text reads.
template <typename TextOf>
std::size_t FirstUnreadRow(std::size_t count, TextOf textOf) {
    long double value = 0;
    // With the second of three rows unreadable this returns 1, even if the third row reads.
    for (std::size_t k = 0; k < count; ++k)
        if (!TryParseNumber(textOf(k, 1), value) || !TryParseNumber(textOf(k, 2), value)) return k;
    return count;
}

std::size_t FirstUnreadRow(const std::vector<TableRow>& rows) {
    return FirstUnreadRow(rows.size(), [&](std::size_t k, int col) -> const std::string& {
        return col == 1 ? rows[k].xText : rows[k].yText;
    });
}

std::size_t FirstUnreadRow(const WorkingState& s) {
    return FirstUnreadRow(s.XTexts.size(), [&](std::size_t k, int col) -> const std::string& {
        return col == 1 ? s.XTexts[k] : s.YTexts[k];
    });
}

bool SameTexts(const TableRow& a, const TableRow& b) { return a.xText == b.xText && a.yText == b.yText; }

bool SameValues(const TableRow& a, const TableRow& b) { return SameValue(a.x, b.x) && SameValue(a.y, b.y); }

std::size_t RowBytes(const std::vector<TableRow>& rows) {
    std::size_t bytes = rows.capacity() * sizeof(TableRow);
    for (const TableRow& row : rows) bytes += HeapBytes(row.xText) + HeapBytes(row.yText);
    return bytes;
}

// Counts only the text storage outside the object; the optional itself is a member of StateChange
// and is covered by sizeof there.
std::size_t AppearanceBytes(const std::optional<ShownAppearance>& a) {
    if (!a) return 0;
    const ChartTitles& titles = a->chart.Titles;
    std::size_t bytes = titles.Lines.capacity() * sizeof(std::string);
    for (const std::string& line : titles.Lines) bytes += HeapBytes(line);
    for (const std::string* text :
         {&titles.BottomAxis, &titles.LeftAxis, &a->xColumnHeader, &a->yColumnHeader})
        bytes += HeapBytes(*text);
    return bytes;
}

void PutAppearance(const ShownAppearance& a, WorkingState& s) {
    s.Appearance = a.chart;
    s.XColumnHeader = a.xColumnHeader;
    s.YColumnHeader = a.yColumnHeader;
}

}  // namespace

bool TableRow::operator==(const TableRow& other) const {
    return SameValues(*this, other) && SameTexts(*this, other);
}

std::size_t HeapBytes(const std::string& text) {
    // A short text lives inside the string object itself.
    const char* const object = reinterpret_cast<const char*>(&text);
    // A data pointer that falls within the object's own bytes means there is no separate
    // allocation to count.
    const bool inside = text.data() >= object && text.data() < object + sizeof text;
    // capacity() leaves out the terminating null: a capacity of 31 occupies 32 bytes.
    return inside ? 0 : text.capacity() + 1;
}

StateRecord RecordOf(const WorkingState& state) {
    StateRecord r;
    const PointTable& t = state.Points;
    r.rows.reserve(static_cast<std::size_t>(t.ParamCount));
    // Both text vectors need at least ParamCount entries, as they are indexed without a check.
    for (int i = 1; i <= t.ParamCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        r.rows.push_back({t.X(i), t.Y(i), state.XTexts[k], state.YTexts[k]});
    }
    r.coefCount = t.CoefCount;
    r.appearance = AppearanceOf(state);
    r.modified = state.Modified;
    return r;
}

bool SameUndoableState(const StateRecord& record, const WorkingState& state) {
    const PointTable& t = state.Points;
    // The row counts have to match before the loops below, which index the record's rows by the
    // state's numbering.
    if (record.rows.size() != static_cast<std::size_t>(t.ParamCount) || record.coefCount != t.CoefCount)
        return false;
    for (int i = 1; i <= t.ParamCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const TableRow& row = record.rows[k];
        if (row.xText != state.XTexts[k] || row.yText != state.YTexts[k]) return false;
    }
    // The texts are the same: so are the rows the texts do not give.
    for (std::size_t k = FirstUnreadRow(state); k < record.rows.size(); ++k) {
        // If the second of three texts rows is unreadable, k runs over 1 and 2, which are points 2
        // and 3. Point 1 is skipped, since its text already settles it.
        const int i = static_cast<int>(k) + 1;
        if (!SameValue(record.rows[k].x, t.X(i)) || !SameValue(record.rows[k].y, t.Y(i))) return false;
    }
    return record.appearance == AppearanceOf(state);
}

StateChange StateChange::Between(const StateRecord& before, const StateRecord& after) {
    StateChange c;
    const std::vector<TableRow>& a = before.rows;
    const std::vector<TableRow>& b = after.rows;
    // The rows both share at the top and at the bottom stay out of the step:
    // an edit keeps one row, an insert or a delete none.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    // Subtracting head keeps a row from being counted at both ends. Going from [A, A] to [A] gives
    // head 1 and tail 0, so one A is recorded as removed.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    // Going from [A, B, C] to [A, X, B, C] gives head 1 and tail 2: rowsBefore_ is empty and
    // rowsAfter_ holds X alone.
    c.firstRow_ = head;
    c.rowsBefore_.assign(a.begin() + static_cast<std::ptrdiff_t>(head),
                         a.end() - static_cast<std::ptrdiff_t>(tail));
    c.rowsAfter_.assign(b.begin() + static_cast<std::ptrdiff_t>(head),
                        b.end() - static_cast<std::ptrdiff_t>(tail));
    c.coefCountBefore_ = before.coefCount;
    c.coefCountAfter_ = after.coefCount;
    if (!(before.appearance == after.appearance)) {
        c.appearanceBefore_ = before.appearance;
        c.appearanceAfter_ = after.appearance;
    }
    c.modifiedBefore_ = before.modified;
    c.modifiedAfter_ = after.modified;
    // Differing sizes settle the question here and also keep the next loop from indexing past the
    // end of rowsAfter_.
    c.shownRowsDiffer_ = c.rowsBefore_.size() != c.rowsAfter_.size();
    for (std::size_t k = 0; k < c.rowsBefore_.size() && !c.shownRowsDiffer_; ++k)
        c.shownRowsDiffer_ = !SameTexts(c.rowsBefore_[k], c.rowsAfter_[k]);
    if (!c.shownRowsDiffer_ && !c.rowsBefore_.empty()) {
        // Every text is the same: the values count only from the first row
        // whose texts the table cannot read.
        const std::size_t unread = FirstUnreadRow(b);
        // head + k turns the position in the step into a row of the whole table. With head 2 and
        // unread 4, differing values count from k = 2 on. Reading the texts of b is enough, as
        // those of a are the same.
        for (std::size_t k = 0; k < c.rowsBefore_.size() && !c.shownRowsDiffer_; ++k)
            c.shownRowsDiffer_ = head + k >= unread && !SameValues(c.rowsBefore_[k], c.rowsAfter_[k]);
    }
    return c;
}

bool StateChange::ChangesNothing() const {
    // appearanceBefore_ speaks for both sides, because Between sets the two together.
    return !shownRowsDiffer_ && coefCountBefore_ == coefCountAfter_ && !appearanceBefore_;
}

std::size_t StateChange::Bytes() const {
    return sizeof(*this) + RowBytes(rowsBefore_) + RowBytes(rowsAfter_) + AppearanceBytes(appearanceBefore_) +
        AppearanceBytes(appearanceAfter_);
}

void StateChange::Undo(WorkingState& state) const {
    // The state now holds rowsAfter_, so those are the rows to take out.
    Apply(state, rowsAfter_, rowsBefore_, coefCountBefore_, appearanceBefore_, modifiedBefore_);
}

void StateChange::Redo(WorkingState& state) const {
    Apply(state, rowsBefore_, rowsAfter_, coefCountAfter_, appearanceAfter_, modifiedAfter_);
}

// The state must hold the `from` rows at firstRow_. Only their number is used and their contents
// are not checked, so steps have to be undone in reverse order and redone in forward order.
void StateChange::Apply(WorkingState& state, const std::vector<TableRow>& from,
                        const std::vector<TableRow>& to, int coefCount,
                        const std::optional<ShownAppearance>& appearance, bool modified) const {
    PointTable& t = state.Points;
    const auto count = static_cast<std::size_t>(t.ParamCount);
    const std::size_t newCount = count - from.size() + to.size();
    // The rows below the changed ones move to their new places first, in the
    // order that reads each before it is overwritten.
    const std::size_t oldTail = firstRow_ + from.size();
    const std::size_t newTail = firstRow_ + to.size();
    // The texts first grow to the larger of the two counts, so that old and new positions both
    // exist during the moves; the surplus is cut off at the end.
    state.XTexts.resize(std::max(count, newCount));
    state.YTexts.resize(std::max(count, newCount));
    auto move = [&](std::size_t src, std::size_t dst) {
        const int s = static_cast<int>(src) + 1, d = static_cast<int>(dst) + 1;
        t.SetX(d, t.X(s));
        t.SetY(d, t.Y(s));
        state.XTexts[dst] = std::move(state.XTexts[src]);
        state.YTexts[dst] = std::move(state.YTexts[src]);
    };
    if (newTail > oldTail) {
        // Growing goes from the bottom up. Inserting one row at index 1 of 5 moves 4 to 5, then 3
        // to 4, down to 1 to 2; from the top, row 1 would overwrite row 2 before it was read.
        for (std::size_t i = count; i-- > oldTail;) move(i, i - oldTail + newTail);
    } else if (newTail < oldTail) {
        // Shrinking goes from the top down: removing row 1 of 5 moves 2 to 1, 3 to 2 and 4 to 3.
        for (std::size_t i = oldTail; i < count; ++i) move(i, i - oldTail + newTail);
    }
    // These rows are written after the moves, as their places may have held rows that had to be
    // moved away first.
    for (std::size_t k = 0; k < to.size(); ++k) {
        const int i = static_cast<int>(firstRow_ + k) + 1;
        t.SetX(i, to[k].x);
        t.SetY(i, to[k].y);
        state.XTexts[firstRow_ + k] = to[k].xText;
        state.YTexts[firstRow_ + k] = to[k].yText;
    }
    t.ParamCount = static_cast<std::int32_t>(newCount);
    state.XTexts.resize(newCount);
    state.YTexts.resize(newCount);
    // The degree comes from the record, not from the points, and the fitted coefficients are left
    // alone.
    t.CoefCount = coefCount;
    // An empty appearance means the step did not alter it, so the current one stays.
    if (appearance) PutAppearance(*appearance, state);
    state.Modified = modified;
}

}  // namespace zorvell
