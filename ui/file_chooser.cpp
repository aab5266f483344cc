/*
 * Keeps a file dialog for repeated use, the two data-file dialogs differing only in name, title
 * and mode. Choose() carries the last name from one run to the next in lastChosen_.
 */
#include "ui/file_chooser.h"

#include "ui/file_filter.h"

#include <QFileDialog>
#include <QStringList>

namespace zorvell::ui {

namespace {

QFileDialog* NewDataFileDialog(QWidget* owner, const char* name, const char* title) {
    return NewFileDialog(owner, name, QString::fromUtf8(title), QString::fromUtf8(kDataFileFilter),
                         QString::fromLatin1(kDataFileSuffix));
}

}  // namespace

std::optional<QString> FileChooser::Choose() {
    // With no name chosen or remembered yet, the dialog's own selection is left alone.
    if (!lastChosen_.isEmpty()) dialog_->selectFile(lastChosen_);
    if (dialog_->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog_->selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    // Reached only after an accepted dialog with a file, so cancelling keeps the former name.
    lastChosen_ = files.first();
    return lastChosen_;
}

FileChooser OpenDataFileChooser(QWidget* owner) {
    QFileDialog* dialog = NewDataFileDialog(owner, "OpenDialog1", "ﾃﾞｰﾀﾌｧｲﾙを開く");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return FileChooser(dialog);
}

FileChooser SaveDataFileChooser(QWidget* owner) {
    QFileDialog* dialog = NewDataFileDialog(owner, "SaveDialog1", "ﾃﾞｰﾀﾌｧｲﾙの保存");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return FileChooser(dialog);
}

}  // namespace zorvell::ui
