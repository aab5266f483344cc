#include "commands/state_record.h"

#include <cmath>

namespace zorvell {

namespace {

// Exactly the same value: -0 is not 0, and a NaN is the same as a NaN.
bool SameValue(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

Appearance AppearanceOf(const WorkingState& s) {
    return {s.TitleLines, s.BottomAxisTitle, s.LeftAxisTitle, s.XColumnHeader, s.YColumnHeader, s.Colours};
}

void PutAppearance(const Appearance& a, WorkingState& s) {
    s.TitleLines = a.titleLines;
    s.BottomAxisTitle = a.bottomAxisTitle;
    s.LeftAxisTitle = a.leftAxisTitle;
    s.XColumnHeader = a.xColumnHeader;
    s.YColumnHeader = a.yColumnHeader;
    s.Colours = a.colours;
}

}  // namespace

bool TableRow::operator==(const TableRow& other) const {
    return SameValue(x, other.x) && SameValue(y, other.y) && xText == other.xText && yText == other.yText;
}

StateRecord RecordOf(const WorkingState& state) {
    StateRecord r;
    const PointTable& t = state.Points;
    r.rows.reserve(static_cast<std::size_t>(t.ParamCount));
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
    if (record.rows.size() != static_cast<std::size_t>(t.ParamCount) || record.coefCount != t.CoefCount)
        return false;
    for (int i = 1; i <= t.ParamCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const TableRow& row = record.rows[k];
        if (!SameValue(row.x, t.X(i)) || !SameValue(row.y, t.Y(i)) || row.xText != state.XTexts[k] ||
            row.yText != state.YTexts[k])
            return false;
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
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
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
    return c;
}

bool StateChange::ChangesNothing() const {
    return rowsBefore_.empty() && rowsAfter_.empty() && coefCountBefore_ == coefCountAfter_ &&
        !appearanceBefore_;
}

void StateChange::Undo(WorkingState& state) const {
    Apply(state, rowsAfter_, rowsBefore_, coefCountBefore_, appearanceBefore_, modifiedBefore_);
}

void StateChange::Redo(WorkingState& state) const {
    Apply(state, rowsBefore_, rowsAfter_, coefCountAfter_, appearanceAfter_, modifiedAfter_);
}

void StateChange::Apply(WorkingState& state, const std::vector<TableRow>& from,
                        const std::vector<TableRow>& to, int coefCount,
                        const std::optional<Appearance>& appearance, bool modified) const {
    PointTable& t = state.Points;
    const auto count = static_cast<std::size_t>(t.ParamCount);
    const std::size_t newCount = count - from.size() + to.size();
    // The rows below the changed ones move to their new places first, in the
    // order that reads each before it is overwritten.
    const std::size_t oldTail = firstRow_ + from.size();
    const std::size_t newTail = firstRow_ + to.size();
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
        for (std::size_t i = count; i-- > oldTail;) move(i, i - oldTail + newTail);
    } else if (newTail < oldTail) {
        for (std::size_t i = oldTail; i < count; ++i) move(i, i - oldTail + newTail);
    }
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
    t.CoefCount = coefCount;
    if (appearance) PutAppearance(*appearance, state);
    state.Modified = modified;
}

}  // namespace zorvell
