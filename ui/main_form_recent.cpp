// Opening a file without the Open dialog: one named on the command line, one
// dropped on the window, or one of the ファイル menu's recent files.

#include "ui/main_form.h"

#include "ui/dragged_file.h"
#include "ui/error_boundary.h"
#include "ui/main_commands.h"
#include "ui/recent_files.h"
#include "ui/settings.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <optional>

namespace zorvell::ui {

void TMainForm::ShowRecentFiles() { commands_->ShowRecentFiles(RecentFilesSetting()); }

void TMainForm::RememberRecentFile(const FilePath& fileName) {
    const std::optional<QString> name = fileName.ToQString();
    if (name && AddRecentFileSetting(*name)) ShowRecentFiles();
}

// Shared by the four items; the item's own name says which file it stands for.
void TMainForm::mnuRecent1Click() {
    const auto* item = qobject_cast<const QAction*>(sender());
    if (!item) return;
    const QString fileName = item->data().toString();
    if (fileName.isEmpty()) return;
    if (ConfirmDiscard() != kDiscardGoOn) return;
    if (!QFileInfo::exists(fileName)) {
        SetRecentFilesSetting(WithoutRecentFile(RecentFilesSetting(), fileName));
        ShowRecentFiles();
    }
    // A missing file is refused by the reader, with its usual message.
    OpenFile(fileName);
}

void TMainForm::OpenFileAtStartUp(const FilePath& fileName) {
    if (fileName.empty()) return;
    RunHandler(this, "OpenFileAtStartUp", [&] {
        OpenDataFile(fileName);
        // The file the program was started with is where the history begins.
        document_->ForgetHistory();
    });
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedFile(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const FilePath fileName = DraggedFile(event->mimeData());
    if (fileName.empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The question and the opening come after the drop has ended, so the
    // program the file came from is not held while the user answers.
    QMetaObject::invokeMethod(
        this,
        [this, fileName] {
            RunControlHandler("FormDragDrop", [&] {
                if (ConfirmDiscard() == kDiscardGoOn) OpenFile(fileName);
            });
        },
        Qt::QueuedConnection);
}

}  // namespace zorvell::ui
