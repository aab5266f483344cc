// The file commands: New, Open, 上書き保存, Save As and Exit, and the two data-file
// dialogs; the questions they ask are in ui/file_questions.

#include "ui/main_form.h"

#include "commands/stored_titles.h"
#include "io/data_file.h"
#include "io/file_save.h"
#include "ui/file_chooser.h"
#include "ui/file_questions.h"
#include "ui/point_table_view.h"
#include "ui/table_clipboard.h"

#include <QCloseEvent>
#include <QFileDialog>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace zorvell::ui {

namespace {

constexpr int kGoOn = 1;
constexpr int kStop = 2;  // the message box's Cancel

}  // namespace

int TMainForm::ConfirmDiscard() { return !modified() || AskToGoOnOverChanges(this) ? kGoOn : kStop; }

void TMainForm::mnuNewClick() {
    if (ConfirmDiscard() == kGoOn) document_->New();
}

void TMainForm::mnuOpenClick() {
    if (ConfirmDiscard() != kGoOn) return;
    if (const std::optional<QString> fileName = openDialog_->Choose()) OpenFile(*fileName);
}

void TMainForm::OpenDataFile(const FilePath& fileName) {
    WithCellEditorClosed([&] { OpenFile(fileName); });
}

void TMainForm::OpenFile(const FilePath& fileName) {
    // A save cut off while the file was rewritten in place leaves its whole
    // content beside it; the file itself may hold neither the old content nor
    // the new. Nothing is lost while the companion stays.
    if (const std::optional<std::string> companion = FindInterruptedSave(fileName.bytes())) {
        switch (AskAboutInterruptedSave(this, fileName, FilePath::FromBytes(*companion))) {
        case InterruptedSaveChoice::Cancel: return;
        case InterruptedSaveChoice::FileAsItIs: break;
        case InterruptedSaveChoice::SavedContent:
            if (SaveOutcome completed = CompleteInterruptedSave(fileName.bytes()); !completed) {
                completed.keptIn = *companion;  // it stays, whatever stopped the save
                throw FileWriteError(fileName, completed);
            }
            break;
        }
    }
    const OpenedFile opened = document_->Open(fileName);
    if (opened.opened) {
        // Opened also where its fit fails: the file is what the user works on now.
        if (const std::optional<QString> name = fileName.ToQString()) openDialog_->Remember(*name);
        RememberRecentFile(fileName);
        if (opened.fitFailure) std::rethrow_exception(opened.fitFailure);
    } else if (opened.columns && AskToReadPointColumns(this)) {
        document_->ImportColumns(*opened.columns);
        pointTable_->ShowNotice(TableNoticeText(
            *opened.columns, std::min(opened.columns->first.size(), static_cast<std::size_t>(kMaxPoints))));
        // Once taken, it is a file the user opened: the recent list offers
        // it again, and opening it from there asks the same question.
        RememberRecentFile(fileName);
    }
}

// 上書き保存: the data's own file, by Save As's route; Save As where they have none.
void TMainForm::mnuSaveClick() {
    if (const FilePath fileName = document_->fileName(); !fileName.empty())
        SaveFile(fileName);
    else
        mnuSaveAsClick();
}

void TMainForm::mnuSaveAsClick() {
    if (const std::optional<QString> fileName = saveDialog_->Choose()) SaveFile(*fileName);
}

void TMainForm::SaveDataFile(const QString& fileName) {
    WithCellEditorClosed([&] { SaveFile(fileName); });
}

void TMainForm::SaveFile(const FilePath& fileName) {
    // Titles the file cannot hold as they are are saved as it holds them
    // once the user agrees; otherwise nothing is written.
    const std::vector<UnsavableText> unsavable = UnsavableTitles(state());
    if (!unsavable.empty() && !AskToReplaceUnsavable(this, unsavable)) return;
    document_->SaveAs(fileName, !unsavable.empty());
    RememberRecentFile(fileName);
}

void TMainForm::mnuExitClick() {
    if (ConfirmDiscard() != kGoOn) return;
    exitConfirmed_ = true;
    close();
    exitConfirmed_ = false;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!exitConfirmed_ && ConfirmDiscard() != kGoOn) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace zorvell::ui
