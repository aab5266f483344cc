#pragma once
// Modified as the history has it, for the tests that follow a long session
// position by position: the data at a position count as unchanged where the
// positions around it that no change of the data separates from it hold the
// position of the last complete Save As or one a New or an Open left; they
// count as changed everywhere else. The start counts as saved until the first
// Save As.

#include <cstddef>
#include <vector>

namespace zorvell::test {

class ModifiedRule {
public:
    // A step to a new position: whether it changed the data (a change that
    // sets Modified) and whether it was a New or an Open, which always
    // change the data and leave them unchanged there.
    void Step(bool changesData, bool afresh) {
        changesData_.push_back(changesData || afresh);
        fresh_.push_back(afresh);
    }
    // A New or an Open that changed nothing the user sees and so made no
    // step: the data at the last position now count as unchanged.
    void FreshHere() { fresh_.back() = true; }
    // A complete Save As at the last position.
    void SavedHere() { saved_ = Last(); }
    int Last() const { return static_cast<int>(fresh_.size()) - 1; }

    bool ChangedAt(int here) const {
        int first = here, last = here;
        while (first > 0 && !changesData_[Index(first)]) --first;
        while (last < Last() && !changesData_[Index(last + 1)]) ++last;
        if (saved_ >= first && saved_ <= last) return false;
        for (int p = first; p <= last; ++p)
            if (fresh_[Index(p)]) return false;
        return true;
    }

private:
    static std::size_t Index(int position) { return static_cast<std::size_t>(position); }

    // For each position: whether the step that led there changed the data
    // (none leads to the start), and whether a New or an Open left it.
    std::vector<bool> changesData_{false};
    std::vector<bool> fresh_{false};
    int saved_ = 0;
};

}  // namespace zorvell::test
