// The help commands of the main window and its F1 key: the contents, the
// keyword index, and the topic of the focused control.

#include "ui/main_form.h"

#include "ui/error_boundary.h"
#include "ui/help_system.h"

#include <QShortcut>

namespace zorvell::ui {

void TMainForm::BuildHelpKey() {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), this);
    key->setObjectName(QStringLiteral("helpKey"));
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this] { RunHandler(this, [] { ShowHelpOfFocus(); }); });
}

void TMainForm::mnuHelpIndexClick() { ShowHelpContents(); }
void TMainForm::mnuHelpKeywordClick() { ShowHelpKeywordSearch(); }

}  // namespace zorvell::ui
