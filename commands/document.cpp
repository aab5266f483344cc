#include "commands/document.h"

#include "commands/degree_commands.h"
#include "commands/file_commands.h"
#include "commands/stored_titles.h"
#include "commands/table_commands.h"
#include "io/regular_file.h"
#include "io/state_file.h"
#include "view/fit_failure.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace zorvell {

std::exception_ptr ResultFailure(const Recalculation& r) {
    // The toolkit's message first, then what to do about it.
    if (!r.failureAdvice.empty()) return std::make_exception_ptr(std::runtime_error(FailureBoxText(r)));
    return r.failure;
}

namespace {

void ThrowIfFailed(const Recalculation& r) {
    if (std::exception_ptr failure = ResultFailure(r)) std::rethrow_exception(failure);
}

}  // namespace

Document::Document(const ViewState& view, QObject* parent)
    : QObject(parent),
      state_(std::make_unique<WorkingState>()),
      view_(view),
      result_(std::make_unique<Recalculation>()),
      paintScratch_(std::make_unique<Recalculation>()) {
    history_ = new EditHistory(*state_, this);
    history_->SetPictureSource([this] { return CurrentPicture(); });
}

Document::~Document() { history_->Clear(); }

void Document::Report(DocumentChange& change) {
    change.history = true;
    emit changed(change);
}

void Document::Refit(DocumentChange& change) {
    zorvell::Recalculate(*state_, *result_, view_.solver, view_.options);
    ShowResult(change);
}

void Document::ShowResult(DocumentChange& change) {
    change.shown = true;
    picture_ = change.restored;
    const Recalculation& r = *result_;
    if (const std::shared_ptr<const ShownPicture>& restored = change.restored) {
        // The fit that was on the screen: this result, or the earlier one a
        // failed fit left there.
        if (restored->painted && restored->painted != restored->result) {
            restored->painted->PutInto(*paintScratch_);
            change.paint = paintScratch_.get();
        } else if (restored->painted) {
            change.paint = result_.get();
        }
        painted_ = restored->painted;
        curveDegree_ = restored->curveDegree;
    } else if (r.Reached(RecalcStage::Coefficients)) {
        change.paint = result_.get();
        curveDegree_ = r.Reached(RecalcStage::Curve) ? state_->Points.CoefCount - 1 : -1;
        painted_ = std::make_shared<const ShownResult>(r);
    }
    if (change.paint)
        for (int k = 0; k < kMaxCoefs; ++k)
            shownCoefTexts_[static_cast<std::size_t>(k)] = change.paint->coefText[k];
}

std::shared_ptr<const ShownPicture> Document::CurrentPicture() {
    if (picture_) return picture_;
    auto picture = std::make_shared<ShownPicture>();
    picture->result = result_->Reached(RecalcStage::Coefficients) && painted_
        ? painted_
        : std::make_shared<const ShownResult>(*result_);
    picture->painted = painted_;
    // The figures of the line belong to the picture: measured now if the
    // repaint has not come yet.
    if (reportSource_) picture->report = reportSource_();
    picture->curveDegree = curveDegree_;
    picture->view = view_.Shown();
    picture_ = std::move(picture);
    return picture_;
}

void Document::Step(const QString& name, const std::function<Changes(WorkingState&)>& command,
                    DocumentChange& change) {
    history_->EndCellEdit();
    const StateRecord before = history_->Before();
    std::shared_ptr<const ShownPicture> shownBefore = CurrentPicture();
    change.state = command(*state_);
    // The step holds the state as the command's fit leaves it (the fit
    // rounds each x to a double), also where that fit fails.
    if (change.state.refit) Refit(change);
    history_->Record(name, before, change.state, std::move(shownBefore));
}

Changes Document::Run(const QString& name, const std::function<Changes(WorkingState&)>& command) {
    DocumentChange change;
    Step(name, command, change);
    Report(change);
    if (change.state.refit) ThrowIfFailed(*result_);
    return change.state;
}

void Document::ChooseDegree(int degree) {
    Run(QStringLiteral("次数の変更"), [degree](WorkingState& s) { return SetDegree(s, degree); });
}

void Document::TypeInCell(TableCell cell, const std::string& text) {
    history_->BeginKeystroke(cell);
    const CellEdit edit = EditCell(*state_, cell, text);
    DocumentChange change;
    change.state = edit.changes;
    change.keystroke = true;
    change.unread = edit.unread;
    // Half-typed numbers ("-", "1e", an emptied cell) are normal while
    // typing, and so is a value the fit cannot take yet: no message, only the
    // marks in the table, until the next complete text refits.
    if (edit.changes.refit) {
        Refit(change);
        // The cell that broke a working fit keeps the mark while the fit fails.
        if (const std::exception_ptr failure = ResultFailure(*result_)) {
            change.failedCell = cell;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                change.failure = e.what();
            }
        }
    }
    Report(change);
}

void Document::EndCellEdit() {
    if (!history_->CellEditOpen()) return;
    history_->EndCellEdit();
    DocumentChange change;
    Report(change);
}

void Document::CancelCellEdit() {
    if (!history_->CellEditOpen()) return;
    const int coefCount = state_->Points.CoefCount;
    const bool modified = state_->Modified;
    const std::shared_ptr<const ShownPicture> picture = history_->CancelCellEdit();
    DocumentChange change;
    change.state.points = change.state.rows = true;
    change.state.degree = state_->Points.CoefCount != coefCount;
    change.state.modified = state_->Modified != modified;
    // What was shown before the first keystroke, also where that was an
    // earlier fit (after a row command or a failed fit), so that nothing of
    // the edit is left on the screen.
    ShowPictureOrRefit(picture, change);
    Report(change);
}

void Document::ShowPictureOrRefit(const std::shared_ptr<const ShownPicture>& picture,
                                  DocumentChange& change) {
    if (picture && picture->result && picture->view == view_.Shown()) {
        picture->result->PutInto(*result_);
        change.restored = picture;
        ShowResult(change);
    } else {
        Refit(change);
    }
}

void Document::NameFile(const FilePath& fileName, DocumentChange& change) {
    if (history_->FileNameHere() == fileName) return;
    history_->SetFileNameHere(fileName);
    change.fileName = true;
}

void Document::ShowHere(const FilePath& fileNameBefore) {
    DocumentChange change;
    change.wholeState = true;
    change.fileName = fileName() != fileNameBefore;
    // The fit shown there may belong to other data (after a row command, New
    // or a failed fit): it comes back as it was, unless the view has changed
    // since, and then the state is fitted as the view is now.
    ShowPictureOrRefit(history_->ShownHere(), change);
    Report(change);
}

void Document::Undo() {
    history_->EndCellEdit();
    if (!history_->CanUndo()) {
        DocumentChange change;
        Report(change);
        return;
    }
    const FilePath fileNameBefore = fileName();
    history_->Undo();
    ShowHere(fileNameBefore);
}

void Document::Redo() {
    history_->EndCellEdit();
    if (!history_->CanRedo()) {
        DocumentChange change;
        Report(change);
        return;
    }
    const FilePath fileNameBefore = fileName();
    history_->Redo();
    ShowHere(fileNameBefore);
}

void Document::New() {
    history_->EndCellEdit();
    const StateRecord before = history_->Before();
    std::shared_ptr<const ShownPicture> shownBefore = CurrentPicture();
    DocumentChange change;
    change.state = NewData(*state_);
    // No fit: the result table shows "0", the chart neither points nor a
    // curve, and the axes keep their range until the next recalculation.
    NoFitResult(*result_);
    ShowResult(change);
    history_->Record(QStringLiteral("新規作成"), before, change.state, std::move(shownBefore));
    NameFile({}, change);
    Report(change);
}

OpenedFile Document::Open(const FilePath& fileName, bool takeColumns) {
    OpenedFile opened;
    // A file that is refused throws before anything of it is applied.
    DataFileContent content;
    try {
        content = ReadDataFile(fileName);
    } catch (const NotDataFileError& refusal) {
        if (!takeColumns) throw;
        // A text of plain number columns (another program's CSV file) may
        // be read as points; anything else stays refused, with the reason
        // the column reader gave. A file that cannot be read any more
        // throws its own refusal.
        opened.refusal = refusal.what();
        try {
            opened.columns = ReadPointColumnsFile(fileName);
        } catch (const PointColumnsError& e) {
            throw DataFileError(opened.refusal + "\n数値の列としても読めません (" +
                                NamedMessage({}, e.line(), e.reason()) + ")");
        }
        return opened;
    }
    DocumentChange change;
    Step(
        QStringLiteral("開く"), [&content](WorkingState& s) { return OpenData(s, content); }, change);
    NameFile(fileName, change);
    Report(change);
    opened.opened = true;
    opened.fitFailure = ResultFailure(*result_);
    return opened;
}

void Document::ImportColumns(const PointColumns& block) {
    DocumentChange change;
    Step(
        QStringLiteral("数値の列の読み込み"),
        [&block](WorkingState& s) { return zorvell::ImportColumns(s, block); }, change);
    // Another program's file: 上書き保存 must not write a data file over it.
    NameFile({}, change);
    Report(change);
    if (change.state.refit) ThrowIfFailed(*result_);
}

void Document::SaveAs(const FilePath& fileName, bool storeTitles) {
    history_->EndCellEdit();
    // The texts the table holds as typed, the coefficients as the result
    // table shows them. A failure leaves the file as it was and Modified as
    // it is.
    DocumentChange change;
    if (storeTitles) {
        Step(
            QStringLiteral("保存できない文字の置き換え"),
            [&](WorkingState& s) { return SaveWithStoredTitles(fileName, s, shownCoefTexts_); }, change);
    } else {
        change.state.modified = state_->Modified;
        SaveWorkingState(fileName, *state_, shownCoefTexts_);
    }
    history_->MarkSaved();
    NameFile(fileName, change);
    Report(change);
}

void Document::ChangeView(const ViewChanges& which, bool refit) {
    DocumentChange change;
    change.view = which;
    if (refit) Refit(change);
    Report(change);
    if (refit) ThrowIfFailed(*result_);
}

void Document::SetMargins(const MarginPositions& margins) {
    view_.options.margins = margins;
    ChangeView({.margins = true}, true);
}

void Document::SetSolver(FitSolver solver) {
    history_->EndCellEdit();
    view_.solver = solver;
    ChangeView({.solver = true}, true);
}

void Document::SetBands(bool on) {
    history_->EndCellEdit();
    view_.options.bands = on;
    ChangeView({.bands = true}, true);
}

void Document::SetResiduals(bool on) {
    history_->EndCellEdit();
    view_.options.residuals = on;
    ChangeView({.residuals = true}, true);
}

void Document::Set3D(bool on) {
    if (view_.view3D == on) return;
    view_.view3D = on;
    ChangeView({.view3D = true}, false);
}

void Document::SetAngle3D(int angle) {
    if (view_.angle3D == angle) return;
    view_.angle3D = angle;
    ChangeView({.angle3D = true}, false);
}

void Document::Replace(const WorkingState& state, bool recalculate) {
    history_->EndCellEdit();
    *state_ = state;
    history_->Clear();  // its steps were made on another state
    DocumentChange change;
    change.wholeState = true;
    NameFile({}, change);  // given data, from no file
    if (recalculate) Refit(change);
    Report(change);
    if (recalculate) ThrowIfFailed(*result_);
}

void Document::ForgetHistory() {
    history_->Clear();
    DocumentChange change;
    Report(change);
}

void Document::Recalculate() {
    DocumentChange change;
    Refit(change);
    Report(change);
    ThrowIfFailed(*result_);
}

}  // namespace zorvell
