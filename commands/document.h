#pragma once
// The document: the one owner of the working state, the view settings, the
// undo history and the result last shown. Every change of any of them is one
// call here, which ends an open cell edit where it must, runs the command,
// records the undo step, runs the recalculation when the command refits, and
// reports what changed, once, to whoever shows it: the main window, or
// nothing at all in zorvell-fit.

#include "commands/changes.h"
#include "commands/edit_history.h"
#include "commands/shown_result.h"
#include "core/working_state.h"
#include "io/data_file.h"
#include "io/file_path.h"
#include "io/point_columns.h"
#include "view/fit_quality_text.h"
#include "view/recalculation.h"

#include <QObject>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorvell {

// The 3D viewing angle: its lowest and highest value and the start-up one.
inline constexpr int kAngle3DMinimum = 320;
inline constexpr int kAngle3DMaximum = 360;
inline constexpr int kAngle3DStart = 345;

// How the chart looks at the fit: never an undo step, never Modified.
struct ViewState {
    FitSolver solver = FitSolver::Standard;  // 高精度計算
    ViewOptions options;  // the margin positions, the bands and the residual view
    bool view3D = false;
    int angle3D = kAngle3DStart;

    ShownView Shown() const { return {solver, options}; }
};

// Which view settings a call changed.
struct ViewChanges {
    bool margins = false;
    bool solver = false;
    bool bands = false;
    bool residuals = false;
    bool view3D = false;
    bool angle3D = false;

    bool Any() const { return margins || solver || bands || residuals || view3D || angle3D; }
};

// What one call of the document changed, as it is reported.
struct DocumentChange {
    Changes state;  // in the working state
    ViewChanges view;
    // Undo or redo: the whole state may differ from what is shown.
    bool wholeState = false;
    // What undo and redo offer may have changed.
    bool history = false;
    // The name of the file the data belong to (fileName()) changed.
    bool fileName = false;
    // A result is shown: result(). `paint` is the recalculation whose
    // coefficients, points and curve the table and the chart show now (the
    // result itself, or an earlier fit an undo brings back), none where they
    // keep what they show. `restored` is the picture an undo or redo brought
    // back, whose fit-quality figures are shown again as they were.
    bool shown = false;
    const Recalculation* paint = nullptr;
    std::shared_ptr<const ShownPicture> restored;
    // A keystroke: the first cell whose text is no number (none when every
    // text reads), and where its fit failed, that cell with the failure's
    // message (the table keeps the mark on the cell that broke a working fit).
    bool keystroke = false;
    TableCell unread;
    TableCell failedCell;
    std::string failure;
};

// What Open made of a file that is no data file.
struct OpenedFile {
    bool opened = false;  // a data file, now the working state
    // Where its fit failed, the failure, for the caller to pass on once it
    // has taken the file as opened.
    std::exception_ptr fitFailure;
    // Otherwise its columns of numbers, to be imported once the user agrees,
    // and the reason it is no data file.
    std::optional<PointColumns> columns;
    std::string refusal;
};

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(const ViewState& view = {}, QObject* parent = nullptr);
    ~Document() override;

    const WorkingState& state() const { return *state_; }
    const ViewState& view() const { return view_; }
    const EditHistory& history() const { return *history_; }
    // The file the data came from or went to last, which 上書き保存 writes:
    // set by Open and a complete Save As, none after New, an import of
    // number columns or a Replace; undo and redo bring back the name that
    // went with the data they bring back.
    const FilePath& fileName() const { return history_->FileNameHere(); }
    // The last recalculation, and the degree of the curve the chart draws
    // (-1 for none).
    const Recalculation& result() const { return *result_; }
    int curveDegree() const { return curveDegree_; }
    // The coefficients as the result table shows them: those of the fit
    // painted last.
    const std::array<std::string, kMaxCoefs>& shownCoefTexts() const { return shownCoefTexts_; }

    // Where the fit-quality figures of what is shown come from, for the
    // pictures the history keeps; without one they are kept empty.
    void SetReportSource(std::function<FitReport()> source) { reportSource_ = std::move(source); }

    // A named command: the open cell edit ends, the command runs and becomes
    // the undo step `name` (none when it changed nothing), and the state is
    // refitted when it says so. A failed fit throws once it is reported.
    Changes Run(const QString& name, const std::function<Changes(WorkingState&)>& command);
    // The degree command.
    void ChooseDegree(int degree);
    // A keystroke: the cell now holds `text`. A fit it breaks is reported at
    // the cell, never thrown; the edit is one step from its first keystroke
    // to EndCellEdit, none when CancelCellEdit takes it back.
    void TypeInCell(TableCell cell, const std::string& text);
    void EndCellEdit();
    // Escape in the cell editor: the open cell edit is taken back. The state
    // before its first keystroke returns, Modified and the degree included,
    // no step is kept, and the fit shown then is shown again (fitted anew
    // where the view has changed since). A failed fit is reported, never
    // thrown. Without an open edit nothing happens.
    void CancelCellEdit();
    // Each puts the whole state of the position before or after back, with
    // the picture shown there where the view is still the one it was drawn
    // in; elsewhere it is fitted in the view as it is. A failed fit is
    // reported, never thrown: undo and redo come in bursts of keys.
    void Undo();
    void Redo();

    // New: two zero points and no fit ("0" for every coefficient, no series,
    // the axes as they are).
    void New();
    // Open: a data file replaces the state and is refitted. A file that is no
    // data file changes nothing and, when `takeColumns`, comes back with its
    // columns of numbers where it has them; a refusal throws, naming the file.
    // A failed fit of an opened file does not throw: it comes back with it.
    OpenedFile Open(const FilePath& fileName, bool takeColumns = true);
    // Columns of numbers as the new points (a file's, once the user agrees).
    void ImportColumns(const PointColumns& block);
    // Save As with the coefficients as the result table shows them. With
    // `storeTitles` the titles become what the file holds, as one undo step.
    // A failure throws and leaves the file and Modified as they were.
    void SaveAs(const FilePath& fileName, bool storeTitles = false);

    // The view: each recalculates what it changes the picture of.
    void SetMargins(const MarginPositions& margins);
    void SetSolver(FitSolver solver);
    void SetBands(bool on);
    void SetResiduals(bool on);
    void Set3D(bool on);
    void SetAngle3D(int angle);

    // A whole state from given data, outside the undo history, which begins
    // anew on it; refitted unless told not to (the result shown stays).
    void Replace(const WorkingState& state, bool recalculate = true);
    // The history begins anew here, as on a file the program starts with.
    void ForgetHistory();
    // Fits the state in the view as it is and reports the result; a failed
    // fit throws once reported.
    void Recalculate();

signals:
    void changed(const DocumentChange& change);

private:
    // A named command up to its report.
    void Step(const QString& name, const std::function<Changes(WorkingState&)>& command,
              DocumentChange& change);
    // Fits the state into `change` and the result shown.
    void Refit(DocumentChange& change);
    // The result now shown, painted where it reached its coefficients.
    void ShowResult(DocumentChange& change);
    void Report(DocumentChange& change);
    // After an undo or redo, from the file name `fileNameBefore`.
    void ShowHere(const FilePath& fileNameBefore);
    // `picture` again where it was drawn in the view as it is now;
    // otherwise the state fitted in the view as it is.
    void ShowPictureOrRefit(const std::shared_ptr<const ShownPicture>& picture, DocumentChange& change);
    // The data belong to `fileName` from here on.
    void NameFile(const FilePath& fileName, DocumentChange& change);
    void ChangeView(const ViewChanges& which, bool refit);
    std::shared_ptr<const ShownPicture> CurrentPicture();

    std::unique_ptr<WorkingState> state_;
    ViewState view_;
    std::unique_ptr<Recalculation> result_;
    // An earlier fit an undo brings back to paint.
    std::unique_ptr<Recalculation> paintScratch_;
    EditHistory* history_ = nullptr;
    std::shared_ptr<const ShownResult> painted_;
    std::shared_ptr<const ShownPicture> picture_;
    int curveDegree_ = -1;
    std::array<std::string, kMaxCoefs> shownCoefTexts_;
    std::function<FitReport()> reportSource_;
};

// The exception a result's failure is told by, its advice after the
// toolkit's message; none where it did not fail.
std::exception_ptr ResultFailure(const Recalculation& r);

}  // namespace zorvell
