/*
 * Keeps the undo steps on a QUndoStack. A command runs first; Record then compares the state
 * before it with the state now and pushes the difference. Keystrokes in one cell share one held
 * record, which EndCellEdit turns into a single step. Undo and Redo end an open edit first, so the
 * typing is on the stack before it moves, and then correct Modified, because a stored value knows
 * nothing of later saves.
 */
#include "commands/edit_history.h"

#include <QUndoCommand>

#include <algorithm>
#include <utility>

namespace zorvell {

namespace {

// One command's change. It has already run when it is pushed: the stack's
// first redo does nothing.
class Step : public QUndoCommand {
public:
    Step(WorkingState& state, const QString& name, StateChange change, bool countsAsChange)
        : QUndoCommand(name), state_(state), change_(std::move(change)), countsAsChange_(countsAsChange) {}

    void undo() override { change_.Undo(state_); }
    void redo() override {
        if (pushed_) change_.Redo(state_);
        pushed_ = true;
    }

    bool CountsAsChange() const { return countsAsChange_; }
    const StateChange& Change() const { return change_; }

private:
    WorkingState& state_;
    StateChange change_;
    bool countsAsChange_;
    bool pushed_ = false;
};

const Step* StepAt(const QUndoStack& stack, int index) {
    // The cast holds because Record, the one place that pushes, pushes only Step objects.
    return static_cast<const Step*>(stack.command(index));
}

}  // namespace

EditHistory::EditHistory(WorkingState& state, QObject* parent) : QObject(parent), state_(state) {
    // Without a limit: a step holds only the rows it changed.
    connect(&stack_, &QUndoStack::indexChanged, this, &EditHistory::changed);
    // Saving can move the clean mark without moving the index, so this signal is needed as well.
    connect(&stack_, &QUndoStack::cleanChanged, this, &EditHistory::changed);
}

QString EditHistory::CellEditName() { return QStringLiteral("セルの編集"); }

void EditHistory::Record(const QString& name, const StateRecord& before, const Changes& changes) {
    StateChange change = StateChange::Between(before, RecordOf(state_));
    if (change.ChangesNothing()) return;
    // The stack takes ownership of the step and drops any steps that could still be redone.
    stack_.push(new Step(state_, name, std::move(change), changes.countsAsChange));
}

void EditHistory::BeginKeystroke(TableCell cell) {
    if (cellEditBefore_ && editedCell_ == cell) return;
    EndCellEdit();
    cellEditBefore_ = RecordOf(state_);
    editedCell_ = cell;
}

void EditHistory::EndCellEdit() {
    if (!cellEditBefore_) return;
    StateRecord before = std::move(*cellEditBefore_);
    // Closed before Record pushes: the push emits `changed`, and a listener then finds no cell
    // edit open.
    cellEditBefore_.reset();
    Changes changes;
    changes.countsAsChange = true;  // every keystroke sets Modified
    Record(CellEditName(), before, changes);
}

void EditHistory::Undo() {
    EndCellEdit();
    if (!stack_.canUndo()) return;
    stack_.undo();
    // The index now stands at the step just undone: from 3 it went to 2, and step 2 was undone.
    // After a redo that step is at index - 1.
    FixModified(StepAt(stack_, stack_.index())->Change().ModifiedBefore());
}

void EditHistory::Redo() {
    EndCellEdit();
    if (!stack_.canRedo()) return;
    stack_.redo();
    FixModified(StepAt(stack_, stack_.index() - 1)->Change().ModifiedAfter());
}

void EditHistory::FixModified(bool stored) {
    const int here = stack_.index();
    const int clean = stack_.cleanIndex();
    if (clean == here) {
        state_.Modified = false;
        return;
    }
    bool changed = false;
    // Checks the steps between the two positions, in either direction: clean 1 and here 3 look at
    // steps 1 and 2. A clean index of -1 means no saved position can be reached, and the stored
    // value decides alone.
    if (clean >= 0)
        for (int i = std::min(here, clean); i < std::max(here, clean) && !changed; ++i)
            changed = StepAt(stack_, i)->CountsAsChange();
    state_.Modified = changed || stored;
}

void EditHistory::MarkSaved() { stack_.setClean(); }

void EditHistory::Clear() {
    // An open edit is dropped here, not recorded.
    cellEditBefore_.reset();
    stack_.clear();
}

}  // namespace zorvell
