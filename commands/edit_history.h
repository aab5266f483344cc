#pragma once
// Undo and redo over the working state. Each step is one command that
// changed it, named in the user's words, holding what it changed both ways.
// A cell edit is one step from its first keystroke to the end of the edit.
//
// Modified after an undo or redo: false at the position of the last complete
// Save As; elsewhere true when a step that counts as a change lies between
// that position and this one, otherwise the value the step stored.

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
    // Adds the command that has just run as a step, unless it changed
    // nothing but Modified.
    void Record(const QString& name, const StateRecord& before, const Changes& changes);

    // A cell edit: before each keystroke's command. The first keystroke in
    // a cell keeps the state before it (a keystroke in another cell ends the
    // edit of the last one first); at the end of the edit it becomes a step,
    // unless nothing but Modified changed (its text back where it started).
    void BeginKeystroke(TableCell cell);
    bool CellEditOpen() const { return cellEditBefore_.has_value(); }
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
    void FixModified(bool stored);

    WorkingState& state_;
    QUndoStack stack_;
    std::optional<StateRecord> cellEditBefore_;
    TableCell editedCell_;
};

}  // namespace zorvell
