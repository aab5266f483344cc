#include "ui/colour_dialog.h"

#include "chart/colour.h"

#include <QDialogButtonBox>
#include <QList>
#include <QPushButton>

namespace zorvell::ui {

ColourDialog::ColourDialog(QWidget* parent) : QColorDialog(parent) {
    // Qt's own dialog everywhere, so it looks and speaks the same on every desktop.
    setOption(QColorDialog::DontUseNativeDialog, true);
    setCurrentColor(chart::ToQColor(confirmed_));
}

std::optional<Colour> ColourDialog::Execute() {
    QList<QColor> customBefore;
    for (int i = 0; i < QColorDialog::customCount(); ++i) customBefore << QColorDialog::customColor(i);

    setCurrentColor(chart::ToQColor(confirmed_));
    // OK holds the focus every time, not the button that closed the dialog last.
    if (auto* buttons = findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setFocus(Qt::ActiveWindowFocusReason);
    if (exec() != QDialog::Accepted) {
        for (int i = 0; i < customBefore.size(); ++i) QColorDialog::setCustomColor(i, customBefore[i]);
        return std::nullopt;
    }
    confirmed_ = chart::FromQColor(selectedColor());
    return confirmed_;
}

}  // namespace zorvell::ui
