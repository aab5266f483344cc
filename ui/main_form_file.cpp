// The file commands: New, Open, Save As and Exit, the question before changed
// data is thrown away, and the two data-file dialogs. Save As asks before
// titles are saved that the file cannot hold as they are; Open asks what to
// open when a save of the file was cut off and its new content waits beside it.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "commands/file_commands.h"
#include "commands/stored_titles.h"
#include "io/data_file.h"
#include "io/file_save.h"
#include "io/regular_file.h"
#include "io/state_file.h"
#include "ui/file_filter.h"
#include "ui/result_view.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorvell::ui {

namespace {

constexpr int kGoOn = 1;
constexpr int kStop = 2;  // the message box's Cancel

QFileDialog* NewDataFileDialog(QWidget* owner, const char* name, const char* title) {
    return NewFileDialog(owner, name, QString::fromUtf8(title), QString::fromUtf8(kDataFileFilter),
                         QString::fromLatin1(kDataFileSuffix));
}

// The places a question lists one by one; the rest are counted.
constexpr std::size_t kListedUnsavableTexts = 10;

// Whether to save titles with what the file cannot hold replaced. Names each
// such character with what it becomes and where it is. Cancel writes nothing.
bool AskToReplaceUnsavable(QWidget* owner, const std::vector<UnsavableText>& texts) {
    QString list;
    for (std::size_t i = 0; i < texts.size() && i < kListedUnsavableTexts; ++i)
        list += QStringLiteral("\n・") + QString::fromStdString(DescribeUnsavable(texts[i]));
    if (texts.size() > kListedUnsavableTexts)
        list += QStringLiteral("\n・ほか %1 か所").arg(texts.size() - kListedUnsavableTexts);
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("保存できない文字"),
        QStringLiteral("タイトルに、データファイル（シフト JIS）に保存できない文字があります。\n%1"
                       "\n\n置き換えて保存すると、タイトルも保存した内容になります"
                       "（「元に戻す」で戻せます）。")
            .arg(list),
        QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setObjectName(QStringLiteral("UnsavableTextBox"));
    box.setTextFormat(Qt::PlainText);  // a title may hold "<"
    box.button(QMessageBox::Ok)->setText(QStringLiteral("置き換えて保存(&R)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Nothing is lost for good: the titles as typed are one undo away.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

enum class InterruptedSaveChoice { SavedContent, FileAsItIs, Cancel };

// What to open of a file whose last save was cut off: the content that save
// left complete beside it (the save is finished first), the file as it is, or
// nothing.
InterruptedSaveChoice AskAboutInterruptedSave(QWidget* owner, const FilePath& file,
                                              const FilePath& companion) {
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("保存が中断されたファイル"),
        QStringLiteral("%1 の保存が途中で終わっています。ファイルの内容が壊れているかもしれません。\n"
                       "保存しようとした内容は、すべて %2 に残っています。\n\n"
                       "「保存された内容を開く」を選ぶと、その内容でファイルを完成させてから開きます。")
            .arg(QString::fromStdString(file.Shown()), QString::fromStdString(companion.Shown())),
        QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("InterruptedSaveBox"));
    box.setTextFormat(Qt::PlainText);
    QPushButton* saved = box.addButton(QStringLiteral("保存された内容を開く(&S)"), QMessageBox::AcceptRole);
    saved->setObjectName(QStringLiteral("btnOpenSavedContent"));
    QPushButton* asItIs =
        box.addButton(QStringLiteral("ファイルをそのまま開く(&F)"), QMessageBox::ActionRole);
    asItIs->setObjectName(QStringLiteral("btnOpenFileAsItIs"));
    box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(saved);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == saved) return InterruptedSaveChoice::SavedContent;
    if (box.clickedButton() == asItIs) return InterruptedSaveChoice::FileAsItIs;
    return InterruptedSaveChoice::Cancel;
}

}  // namespace

void TMainForm::BuildFileDialogs() {
    OpenDialog1 = NewDataFileDialog(this, "OpenDialog1", "ﾃﾞｰﾀﾌｧｲﾙを開く");
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);  // an existing file in an existing folder

    SaveDialog1 = NewDataFileDialog(this, "SaveDialog1", "ﾃﾞｰﾀﾌｧｲﾙの保存");
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
}

bool TMainForm::ChooseFile(QFileDialog& dialog, QString& lastChosen, QString& chosen) {
    if (!lastChosen.isEmpty()) dialog.selectFile(lastChosen);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    chosen = lastChosen = files.first();
    return true;
}

int TMainForm::ConfirmDiscard() {
    if (!modified()) return kGoOn;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("データ変更済み警告"),
                    QStringLiteral("データが変更されています。続行しますか？"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("ConfirmDiscardBox"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);  // the close box answers Cancel too
    return box.exec() == QMessageBox::Ok ? kGoOn : kStop;
}

void TMainForm::mnuNewClick() {
    if (ConfirmDiscard() == kGoOn) document_->New();
}

void TMainForm::mnuOpenClick() {
    if (ConfirmDiscard() != kGoOn) return;
    QString fileName;
    if (ChooseFile(*OpenDialog1, lastOpenName_, fileName)) OpenFile(fileName);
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
        if (const std::optional<QString> name = fileName.ToQString()) lastOpenName_ = *name;
        RememberRecentFile(fileName);
    } else if (opened.columns && OpenPointColumns(*opened.columns)) {
        // Once taken, it is a file the user opened: the recent list offers
        // it again, and opening it from there asks the same question.
        RememberRecentFile(fileName);
    }
}

void TMainForm::mnuSaveAsClick() {
    QString fileName;
    if (ChooseFile(*SaveDialog1, lastSaveName_, fileName)) SaveFile(fileName);
}

void TMainForm::SaveDataFile(const QString& fileName) {
    WithCellEditorClosed([&] { SaveFile(fileName); });
}

void TMainForm::SaveFile(const QString& fileName) {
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
