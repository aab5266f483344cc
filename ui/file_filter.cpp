#include "ui/file_filter.h"

#include "ui/file_list_texts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>

namespace zorvell::ui {

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        // Qt takes the last bracketed group as the patterns, so brackets in
        // the shown text stay part of the text.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

QFileDialog* NewFileDialog(QWidget* owner, const char* name, const QString& title, const QString& filter,
                           const QString& suffix) {
    auto* dialog = new QFileDialog(owner, title);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setNameFilters(QtNameFilters(filter));
    dialog->setDefaultSuffix(suffix);
    dialog->setSizeGripEnabled(true);
    ShowFileListInProgramLocale(dialog);
    // The name box's completion list is a window of its own: left open after
    // Enter took the name, it would stay over the main window and take the
    // next key.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (QCompleter* completer = edit->completer(); completer && completer->popup()->isVisible())
                completer->popup()->hide();
    });
    return dialog;
}

}  // namespace zorvell::ui
