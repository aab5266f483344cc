#include "commands/edit_history.h"

#include <utility>

namespace zorvell {

EditHistory::EditHistory(WorkingState& state, QObject* parent, std::size_t budgetBytes)
    : QObject(parent), state_(state), budgetBytes_(budgetBytes) {}

EditHistory::~EditHistory() = default;

QString EditHistory::CellEditName() { return QStringLiteral("セルの編集"); }

QString EditHistory::UndoText() const {
    return CanUndo() ? steps_[static_cast<std::size_t>(index_ - 1)].name : QString();
}

QString EditHistory::RedoText() const {
    return CanRedo() ? steps_[static_cast<std::size_t>(index_)].name : QString();
}

std::shared_ptr<const ShownPicture> EditHistory::PictureNow() const {
    return pictureSource_ ? pictureSource_() : nullptr;
}

const std::shared_ptr<const ShownPicture>& EditHistory::PictureAt(int position) const {
    return position == 0 ? startPicture_ : steps_[static_cast<std::size_t>(position - 1)].pictureAfter;
}

const FilePath& EditHistory::FileNameAt(int position) const {
    return position == 0 ? startFileName_ : steps_[static_cast<std::size_t>(position - 1)].fileNameAfter;
}

void EditHistory::SetFileNameHere(FilePath fileName) {
    if (index_ == 0) {
        startFileName_ = std::move(fileName);
        return;
    }
    Step& step = steps_[static_cast<std::size_t>(index_ - 1)];
    bytes_ -= step.bytes;
    step.fileNameAfter = std::move(fileName);
    step.bytes = StepBytes(step);
    bytes_ += step.bytes;
    Trim();
}

std::size_t EditHistory::PictureBytesAt(int position) const {
    const std::shared_ptr<const ShownPicture>& picture = PictureAt(position);
    if (!picture || (position > 0 && PictureAt(position - 1) == picture)) return 0;
    return picture->Bytes();
}

void EditHistory::SetPictureAt(int position, std::shared_ptr<const ShownPicture> picture) {
    if (!picture) return;  // nothing to show there but what was kept
    const bool next = position < Count();
    bytes_ -= PictureBytesAt(position) + (next ? PictureBytesAt(position + 1) : 0);
    if (position == 0)
        startPicture_ = std::move(picture);
    else
        steps_[static_cast<std::size_t>(position - 1)].pictureAfter = std::move(picture);
    bytes_ += PictureBytesAt(position) + (next ? PictureBytesAt(position + 1) : 0);
}

void EditHistory::Record(const QString& name, const StateRecord& before, const Changes& changes) {
    Add(name, before, changes, PictureNow());
}

void EditHistory::Record(const QString& name, const StateRecord& before, const Changes& changes,
                         std::shared_ptr<const ShownPicture> shownBefore) {
    Add(name, before, changes, std::move(shownBefore));
}

void EditHistory::Add(const QString& name, const StateRecord& before, const Changes& changes,
                      std::shared_ptr<const ShownPicture> pictureBefore) {
    StateChange change = StateChange::Between(before, RecordOf(state_));
    if (change.ChangesNothing()) {
        if (!changes.startsAfresh) {
            state_.Modified = before.modified;
        } else {
            // A New or Open that left everything the user sees as it was:
            // here the data count as unchanged from now on.
            if (index_ == 0)
                freshAtStart_ = true;
            else
                steps_[static_cast<std::size_t>(index_ - 1)].freshAfter = true;
        }
        KeepValuesReadAnew(before);
        return;
    }
    // A new step drops what could be redone, and a saved position among it.
    while (Count() > index_) {
        bytes_ -= PictureBytesAt(Count()) + steps_.back().bytes;
        steps_.pop_back();
    }
    if (cleanIndex_ > index_) cleanIndex_ = -1;
    SetPictureAt(index_, std::move(pictureBefore));

    Step step;
    step.name = name;
    step.change = std::move(change);
    step.changesData = changes.countsAsChange || changes.startsAfresh;
    step.freshAfter = changes.startsAfresh;
    step.fileNameAfter = FileNameAt(index_);  // until the command names another
    step.bytes = StepBytes(step);
    bytes_ += step.bytes;
    steps_.push_back(std::move(step));
    ++index_;
    Trim();
    emit changed();
}

void EditHistory::KeepValuesReadAnew(const StateRecord& before) {
    const StateRecord now = RecordOf(state_);
    if (now.rows == before.rows) return;
    // The steps on either side of this position end and begin at the values
    // as they are now, so that undo and redo come back to them exactly and
    // the values before stay with the positions they belong to.
    const StateChange back = StateChange::Between(now, before);
    const auto rebuild = [this](Step& step, const std::function<StateChange()>& change) {
        bytes_ -= step.bytes;
        step.change = change();
        step.bytes = StepBytes(step);
        bytes_ += step.bytes;
    };
    if (index_ > 0) {
        Step& last = steps_[static_cast<std::size_t>(index_ - 1)];
        back.Redo(state_);
        last.change.Undo(state_);
        rebuild(last, [&] { return StateChange::Between(RecordOf(state_), now); });
        last.change.Redo(state_);
    }
    if (index_ < Count()) {
        Step& next = steps_[static_cast<std::size_t>(index_)];
        back.Redo(state_);
        next.change.Redo(state_);
        rebuild(next, [&] { return StateChange::Between(now, RecordOf(state_)); });
        next.change.Undo(state_);
    }
    Trim();
}

std::size_t EditHistory::StepBytes(const Step& step) {
    return sizeof(Step) + step.change.Bytes() - sizeof(StateChange) +
        static_cast<std::size_t>(step.name.capacity()) * sizeof(QChar) +
        HeapBytes(step.fileNameAfter.bytes());
}

void EditHistory::BeginKeystroke(TableCell cell) {
    if (cellEditBefore_ && editedCell_ == cell) return;
    EndCellEdit();
    cellEditBefore_ = RecordOf(state_);
    cellEditPicture_ = PictureNow();
    editedCell_ = cell;
}

bool EditHistory::CellEditIsStep() const {
    return cellEditBefore_ && !SameUndoableState(*cellEditBefore_, state_);
}

void EditHistory::EndCellEdit() {
    if (!cellEditBefore_) return;
    StateRecord before = std::move(*cellEditBefore_);
    cellEditBefore_.reset();
    std::shared_ptr<const ShownPicture> picture = std::move(cellEditPicture_);
    cellEditPicture_.reset();
    Changes changes;
    changes.countsAsChange = true;  // every keystroke sets Modified
    Add(CellEditName(), before, changes, std::move(picture));
}

std::shared_ptr<const ShownPicture> EditHistory::CancelCellEdit() {
    if (!cellEditBefore_) return nullptr;
    // The record holds the exact values too, so the position is left as the
    // steps on either side of it expect it.
    StateChange::Between(*cellEditBefore_, RecordOf(state_)).Undo(state_);
    cellEditBefore_.reset();
    std::shared_ptr<const ShownPicture> picture = std::move(cellEditPicture_);
    cellEditPicture_.reset();
    emit changed();
    return picture;
}

void EditHistory::Undo() {
    EndCellEdit();
    if (!CanUndo()) return;
    SetPictureAt(index_, PictureNow());
    --index_;
    steps_[static_cast<std::size_t>(index_)].change.Undo(state_);
    FixModified();
    Trim();
    emit changed();
}

void EditHistory::Redo() {
    EndCellEdit();
    if (!CanRedo()) return;
    SetPictureAt(index_, PictureNow());
    steps_[static_cast<std::size_t>(index_)].change.Redo(state_);
    ++index_;
    FixModified();
    Trim();
    emit changed();
}

void EditHistory::Trim() {
    // The current position stays, and with it every step that could be redone.
    while (bytes_ > budgetBytes_ && Count() > kFewestKeptSteps && index_ > 0) DropOldest();
}

void EditHistory::DropOldest() {
    Step& first = steps_.front();
    bytes_ -= first.bytes + PictureBytesAt(0) + PictureBytesAt(1);
    // The position after the oldest step becomes the start. Its data count
    // as unchanged where they did already, or where the start did and the
    // step changed no data; the saved position goes with a step that did.
    const bool startUnchanged = !first.changesData;
    freshAtStart_ = first.freshAfter || (freshAtStart_ && startUnchanged);
    if (cleanIndex_ == 0)
        cleanIndex_ = startUnchanged ? 0 : -1;
    else if (cleanIndex_ > 0)
        --cleanIndex_;
    startPicture_ = std::move(first.pictureAfter);
    startFileName_ = std::move(first.fileNameAfter);
    steps_.pop_front();
    --index_;
    ++dropped_;
    bytes_ += PictureBytesAt(0);
}

bool EditHistory::StartsAfreshAt(int position) const {
    return position == 0 ? freshAtStart_ : steps_[static_cast<std::size_t>(position - 1)].freshAfter;
}

void EditHistory::FixModified() {
    // The stretch of positions around this one that no step changing the
    // data separates from it: the data are the same all along it.
    const auto changesData = [this](int step) { return steps_[static_cast<std::size_t>(step)].changesData; };
    int first = index_;
    while (first > 0 && !changesData(first - 1)) --first;
    int last = index_;
    while (last < Count() && !changesData(last)) ++last;
    // The saved position is -1 once the steps up to it were undone and
    // replaced or forgotten; the start is the saved position until the
    // first Save As, unless the history began on changed data.
    bool unchanged = cleanIndex_ >= first && cleanIndex_ <= last;
    for (int p = first; p <= last && !unchanged; ++p) unchanged = StartsAfreshAt(p);
    state_.Modified = !unchanged;
}

void EditHistory::MarkSaved() {
    cleanIndex_ = index_;
    emit changed();
}

void EditHistory::Clear() {
    // The data stay, and with them the file they belong to.
    FilePath fileName = FileNameHere();
    cellEditBefore_.reset();
    cellEditPicture_.reset();
    steps_.clear();
    index_ = 0;
    dropped_ = 0;
    bytes_ = 0;
    cleanIndex_ = state_.Modified ? -1 : 0;
    freshAtStart_ = false;
    startPicture_.reset();
    startFileName_ = std::move(fileName);
    emit changed();
}

}  // namespace zorvell
