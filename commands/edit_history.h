#pragma once
// Undo and redo over the working state. Each step is one command that
// changed it, named in the user's words, holding what it changed both ways.
// A cell edit is one step from its first keystroke to the end of the edit.
// Each position also keeps the picture the window showed there when it was
// last left, so that undo and redo show that picture again, and the name of
// the file its data came from or went to last (none after New or an import
// of number columns), so that undo and redo bring that name back with them.
//
// Modified after an undo or redo follows the data, not the way there: false
// where the data count as unchanged (the start, until the first complete Save
// As, unless the history began on changed data; the position of the last
// complete Save As; every position right after a New or an Open) and wherever
// only steps that change no data (a degree, restored default colours) lie
// between such a position and this one; true everywhere else. A change of the
// data, New and Open each stand between.
//
// The history keeps within a memory budget: once its steps and pictures hold
// more, the oldest steps go, but never one of the last kFewestKeptSteps.
// A forgotten saved position leaves the data changed wherever a change of
// the data lies between here and where it was.

#include "commands/changes.h"
#include "commands/shown_result.h"
#include "commands/state_record.h"
#include "core/working_state.h"
#include "io/file_path.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zorvell {

// The bytes the steps and pictures of the history may hold, and the steps
// it keeps whatever they hold.
inline constexpr std::size_t kHistoryBudgetBytes = std::size_t{64} << 20;
inline constexpr int kFewestKeptSteps = 100;

class EditHistory : public QObject {
    Q_OBJECT
public:
    explicit EditHistory(WorkingState& state, QObject* parent = nullptr,
                         std::size_t budgetBytes = kHistoryBudgetBytes);
    ~EditHistory() override;

    // Where the picture shown now comes from, asked for when the history
    // leaves a position. Without one no picture is kept.
    using PictureSource = std::function<std::shared_ptr<const ShownPicture>()>;
    void SetPictureSource(PictureSource source) { pictureSource_ = std::move(source); }

    // The state before the command about to run.
    StateRecord Before() const { return RecordOf(state_); }
    // Adds the command that has just run as a step. One that changed nothing
    // the user sees but Modified is none and leaves Modified as it was before
    // it, except that New and Open leave it clear: their position counts as
    // unchanged.
    void Record(const QString& name, const StateRecord& before, const Changes& changes);
    // The same, with the picture shown before the command, taken by the
    // caller before it ran.
    void Record(const QString& name, const StateRecord& before, const Changes& changes,
                std::shared_ptr<const ShownPicture> shownBefore);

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
    // Takes the open cell edit back: the state before its first keystroke
    // returns whole, Modified included, and no step is kept. Returns the
    // picture shown before that keystroke; none where no edit is open.
    std::shared_ptr<const ShownPicture> CancelCellEdit();

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < Count(); }
    QString UndoText() const;
    QString RedoText() const;
    // The steps kept, and how many of them undo can take back from here.
    int Count() const { return static_cast<int>(steps_.size()); }
    int Index() const { return index_; }
    // The oldest steps forgotten to stay within the budget.
    int DroppedSteps() const { return dropped_; }
    // What the steps and pictures hold, and what they may hold.
    std::size_t Bytes() const { return bytes_; }
    std::size_t BudgetBytes() const { return budgetBytes_; }

    // Each puts the whole undoable state back; the caller shows it, with
    // the picture ShownHere() when there is one.
    void Undo();
    void Redo();
    // The picture shown at this position when the history last left it;
    // none where it never did.
    const std::shared_ptr<const ShownPicture>& ShownHere() const { return PictureAt(index_); }
    // The file the data at this position belong to: a new step takes the
    // name of the position it starts from, New, Open, an import and a
    // complete Save As set it where they leave the history.
    const FilePath& FileNameHere() const { return FileNameAt(index_); }
    void SetFileNameHere(FilePath fileName);

    // A complete Save As at the current position.
    void MarkSaved();
    // Forgets every step, and an open cell edit. The history begins anew on
    // the state as it is: unchanged where Modified is clear.
    void Clear();

    // The name of cell edits and of every other step, in the menu.
    static QString CellEditName();

signals:
    // Undo, redo or a new step changed what the two commands offer.
    void changed();

private:
    // One command's change, and the picture shown after it when the
    // history last left that position.
    struct Step {
        QString name;
        StateChange change;
        // The data after it are not those before it: a change that sets
        // Modified, or a New or Open that puts other data in place.
        bool changesData = false;
        // The data after it count as unchanged: it was a New or an Open, or
        // a New or Open that changed nothing came right after it.
        bool freshAfter = false;
        std::shared_ptr<const ShownPicture> pictureAfter;
        FilePath fileNameAfter;
        std::size_t bytes = 0;  // of the step itself, the picture aside
    };

    void Add(const QString& name, const StateRecord& before, const Changes& changes,
             std::shared_ptr<const ShownPicture> pictureBefore);
    // After a command that changed nothing the user sees, from `before`:
    // values it read anew from unchanged texts become those of this
    // position, and the steps around it are made to meet them.
    void KeepValuesReadAnew(const StateRecord& before);
    static std::size_t StepBytes(const Step& step);
    std::shared_ptr<const ShownPicture> PictureNow() const;
    const std::shared_ptr<const ShownPicture>& PictureAt(int position) const;
    const FilePath& FileNameAt(int position) const;
    void SetPictureAt(int position, std::shared_ptr<const ShownPicture> picture);
    // The bytes a position's picture adds: none where the position before
    // shows the same one.
    std::size_t PictureBytesAt(int position) const;
    // Forgets the oldest steps while the budget is exceeded.
    void Trim();
    void DropOldest();
    void FixModified();
    // The data at `position` count as unchanged: after a New or an Open, or
    // the start where a New or Open changed nothing.
    bool StartsAfreshAt(int position) const;

    WorkingState& state_;
    std::size_t budgetBytes_;
    std::deque<Step> steps_;
    int index_ = 0;  // the steps done
    int cleanIndex_ = 0;  // the saved position, -1 where it is gone
    int dropped_ = 0;
    std::size_t bytes_ = 0;
    bool freshAtStart_ = false;  // a New or Open at position 0 that changed nothing
    std::shared_ptr<const ShownPicture> startPicture_;  // the picture at position 0
    FilePath startFileName_;  // the file name at position 0
    PictureSource pictureSource_;
    std::optional<StateRecord> cellEditBefore_;
    std::shared_ptr<const ShownPicture> cellEditPicture_;  // shown before its first keystroke
    TableCell editedCell_;
};

}  // namespace zorvell
