#pragma once
// Undo and redo over the working state. Each step is one command that
// changed it, named in the user's words, holding what it changed both ways.
// A cell edit is one step from its first keystroke to the end of the edit.
//
// Modified after an undo or redo follows the data, not the way there: false
// where the data count as unchanged (the start, until the first complete Save
// As; the position of the last complete Save As; every position right after
// a New or an Open) and wherever only steps that change no data (a degree,
// restored default colours) lie between such a position and this one; true
// everywhere else. A change of the data, New and Open each stand between.

#include "commands/changes.h"
#include "commands/state_record.h"
#include "core/working_state.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>

namespace zorvell {

class EditHistory : public QObject {
    Q_OBJECT
public:
    explicit EditHistory(WorkingState& state, QObject* parent = nullptr);

    const QUndoStack& stack() const { return stack_; }

    // The state before the command about to run.
    StateRecord Before() const { return RecordOf(state_); }
    // Adds the command that has just run as a step. One that changed nothing
    // but Modified is none and leaves Modified as it was before it, except
    // that New and Open leave it clear: their position counts as unchanged.
    void Record(const QString& name, const StateRecord& before, const Changes& changes);

    // A cell edit: before each keystroke's command. The first keystroke in
    // a cell keeps the state before it (a keystroke in another cell ends the
    // edit of the last one first); at the end of the edit it becomes a step,
    // unless nothing but Modified changed (its text back where it started).
    void BeginKeystroke(TableCell cell);
    bool CellEditOpen() const { return cellEditBefore_.has_value(); }
    // The open cell edit would become a step if it ended now: something but
    // Modified differs from the state before its first keystroke.
    bool CellEditIsStep() const;
    void EndCellEdit();

    bool CanUndo() const { return stack_.canUndo(); }
    bool CanRedo() const { return stack_.canRedo(); }
    QString UndoText() const { return stack_.undoText(); }
    QString RedoText() const { return stack_.redoText(); }

    // Each puts the whole undoable state back; the caller shows it and
    // recalculates.
    void Undo();
    void Redo();

    // A complete Save As at the current position.
    void MarkSaved();
    // Forgets every step, and an open cell edit.
    void Clear();

    // The name of cell edits and of every other step, in the menu.
    static QString CellEditName();

signals:
    // Undo, redo or a new step changed what the two commands offer.
    void changed();

private:
    void FixModified();
    // The data at `position` of the stack count as unchanged: after a New or
    // an Open, or the start where a New or Open changed nothing.
    bool StartsAfreshAt(int position) const;

    WorkingState& state_;
    QUndoStack stack_;
    bool freshAtStart_ = false;  // a New or Open at position 0 that changed nothing
    std::optional<StateRecord> cellEditBefore_;
    TableCell editedCell_;
};

}  // namespace zorvell
