#include "commands/edit_history.h"

#include <QUndoCommand>

#include <utility>

namespace zorvell {

namespace {

// One command's change. It has already run when it is pushed: the stack's
// first redo does nothing.
class Step : public QUndoCommand {
public:
    Step(WorkingState& state, const QString& name, StateChange change, const Changes& changes)
        : QUndoCommand(name),
          state_(state),
          change_(std::move(change)),
          changesData_(changes.countsAsChange || changes.startsAfresh),
          freshAfter_(changes.startsAfresh) {}

    void undo() override { change_.Undo(state_); }
    void redo() override {
        if (pushed_) change_.Redo(state_);
        pushed_ = true;
    }

    // The data after it are not those before it: a change that sets
    // Modified, or a New or Open that puts other data in place.
    bool ChangesData() const { return changesData_; }
    // The data after it count as unchanged: it was a New or an Open, or a
    // New or Open that changed nothing came right after it.
    bool FreshAfter() const { return freshAfter_; }
    void MarkFreshAfter() { freshAfter_ = true; }

private:
    WorkingState& state_;
    StateChange change_;
    bool changesData_;
    bool freshAfter_;
    bool pushed_ = false;
};

const Step* StepAt(const QUndoStack& stack, int index) {
    return static_cast<const Step*>(stack.command(index));
}

Step* StepAt(QUndoStack& stack, int index) {
    return static_cast<Step*>(const_cast<QUndoCommand*>(stack.command(index)));
}

}  // namespace

EditHistory::EditHistory(WorkingState& state, QObject* parent) : QObject(parent), state_(state) {
    // Without a limit: a step holds only the rows it changed.
    connect(&stack_, &QUndoStack::indexChanged, this, &EditHistory::changed);
    connect(&stack_, &QUndoStack::cleanChanged, this, &EditHistory::changed);
}

QString EditHistory::CellEditName() { return QStringLiteral("セルの編集"); }

void EditHistory::Record(const QString& name, const StateRecord& before, const Changes& changes) {
    StateChange change = StateChange::Between(before, RecordOf(state_));
    if (change.ChangesNothing()) {
        if (!changes.startsAfresh) {
            state_.Modified = before.modified;
            return;
        }
        // A New or Open that left everything as it was: here the data count
        // as unchanged from now on.
        const int here = stack_.index();
        if (here == 0)
            freshAtStart_ = true;
        else
            StepAt(stack_, here - 1)->MarkFreshAfter();
        return;
    }
    stack_.push(new Step(state_, name, std::move(change), changes));
}

void EditHistory::BeginKeystroke(TableCell cell) {
    if (cellEditBefore_ && editedCell_ == cell) return;
    EndCellEdit();
    cellEditBefore_ = RecordOf(state_);
    editedCell_ = cell;
}

bool EditHistory::CellEditIsStep() const {
    return cellEditBefore_ && !SameUndoableState(*cellEditBefore_, state_);
}

void EditHistory::EndCellEdit() {
    if (!cellEditBefore_) return;
    StateRecord before = std::move(*cellEditBefore_);
    cellEditBefore_.reset();
    Changes changes;
    changes.countsAsChange = true;  // every keystroke sets Modified
    Record(CellEditName(), before, changes);
}

void EditHistory::Undo() {
    EndCellEdit();
    if (!stack_.canUndo()) return;
    stack_.undo();
    FixModified();
}

void EditHistory::Redo() {
    EndCellEdit();
    if (!stack_.canRedo()) return;
    stack_.redo();
    FixModified();
}

bool EditHistory::StartsAfreshAt(int position) const {
    return position == 0 ? freshAtStart_ : StepAt(stack_, position - 1)->FreshAfter();
}

void EditHistory::FixModified() {
    // The stretch of positions around this one that no step changing the
    // data separates from it: the data are the same all along it.
    const int here = stack_.index();
    int first = here;
    while (first > 0 && !StepAt(stack_, first - 1)->ChangesData()) --first;
    int last = here;
    while (last < stack_.count() && !StepAt(stack_, last)->ChangesData()) ++last;
    // The saved position is -1 once the steps up to it were undone and
    // replaced; the start is the saved position until the first Save As.
    const int saved = stack_.cleanIndex();
    bool unchanged = saved >= first && saved <= last;
    for (int p = first; p <= last && !unchanged; ++p) unchanged = StartsAfreshAt(p);
    state_.Modified = !unchanged;
}

void EditHistory::MarkSaved() { stack_.setClean(); }

void EditHistory::Clear() {
    cellEditBefore_.reset();
    stack_.clear();
    freshAtStart_ = false;
}

}  // namespace zorvell
