#include "ui/colour_dialog.h"

#include "chart/colour.h"

#include <QList>

namespace zorvell::ui {

ColourDialog::ColourDialog(QWidget* parent) : QColorDialog(parent)
{
    // Qt's own dialog everywhere, so it looks and speaks the same on every desktop.
    setOption(QColorDialog::DontUseNativeDialog, true);
    setCurrentColor(chart::ToQColor(confirmed_));
}

std::optional<Colour> ColourDialog::Execute()
{
    QList<QColor> customBefore;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        customBefore << QColorDialog::customColor(i);

    setCurrentColor(chart::ToQColor(confirmed_));
    if (exec() != QDialog::Accepted) {
        for (int i = 0; i < customBefore.size(); ++i)
            QColorDialog::setCustomColor(i, customBefore[i]);
        return std::nullopt;
    }
    confirmed_ = chart::FromQColor(selectedColor());
    return confirmed_;
}

}  // namespace zorvell::ui
