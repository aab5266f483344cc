#pragma once
// A file dialog that starts at the name last chosen in it: the Open and Save
// As dialogs of data files, and the export's.

#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

namespace zorvell::ui {

class FileChooser {
public:
    explicit FileChooser(QFileDialog* dialog) : dialog_(dialog) {}

    QFileDialog& dialog() const { return *dialog_; }
    // Shows the dialog, starting with the name last chosen in it, which the
    // chosen one becomes; none when the user cancels.
    std::optional<QString> Choose();
    // A name chosen elsewhere (a file opened without the dialog).
    void Remember(const QString& name) { lastChosen_ = name; }

private:
    QFileDialog* dialog_;
    QString lastChosen_;
};

// ﾃﾞｰﾀﾌｧｲﾙを開く (OpenDialog1): an existing file in an existing folder.
FileChooser OpenDataFileChooser(QWidget* owner);
// ﾃﾞｰﾀﾌｧｲﾙの保存 (SaveDialog1): asks before replacing a file.
FileChooser SaveDataFileChooser(QWidget* owner);

}  // namespace zorvell::ui
