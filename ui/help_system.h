#pragma once
// The program's help: what the application asks of the help system (the
// contents, a keyword search, a numbered topic), answered by one help window
// over the compiled help collection. The collection is a file: it is looked
// for beside the program and under the installation's share folder, and
// opened read-only.

#include "ui/help_topics.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

class QWidget;

namespace zorvell::ui {

class HelpWindow;

// Help cannot be shown: no collection, an unreadable one, or a topic it lacks.
// The message is for the user.
class HelpUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The collection's file name, made from the help file name ("Vexo.qhc").
QString HelpCollectionFileName();

// Where the collection is looked for, in this order.
QStringList HelpCollectionCandidates();

// Uses `path` instead of looking for the collection; an empty path looks again.
void SetHelpCollectionFile(const QString& path);

// Opens the help window at its contents.
void ShowHelpContents();
// Opens the keyword index, its search field empty and focused.
void ShowHelpKeywordSearch();
// Opens the topic with the help context `context`.
void ShowHelpTopic(int context);

// The help window once one of the above opened it, else nullptr.
HelpWindow* CurrentHelpWindow();
// Closes and forgets the help window; the next request opens the collection anew.
void CloseHelpWindow();

// The help context of `widget` or of the nearest widget enclosing it that has
// one; 0 when none has.
int HelpContextOf(const QWidget* widget);
// F1: the topic of the focused control, or of the nearest control around it
// with one (a cell editor borrows its table's); none, no help.
void ShowHelpOfFocus();

}  // namespace zorvell::ui
