#pragma once
// The one colour dialog of the main window, shared by every colour command.
// It opens on the colour last confirmed in it (black at first), never on the
// colour about to be edited. Custom colours defined in it last for the run
// when the dialog is confirmed; cancelling takes back the ones defined since
// it opened. (Qt's dialog also keeps custom colours in its own settings
// between runs.)

#include "core/colour.h"

#include <QColorDialog>

#include <optional>

namespace zorvell::ui {

class ColourDialog : public QColorDialog {
    Q_OBJECT
public:
    explicit ColourDialog(QWidget* parent = nullptr);

    // Shows the dialog modally; the confirmed colour, or nothing when the
    // user cancels or closes it.
    std::optional<Colour> Execute();

    // The colour the dialog opens on next time.
    Colour confirmedColour() const { return confirmed_; }

private:
    Colour confirmed_ = clBlack;
};

}  // namespace zorvell::ui
