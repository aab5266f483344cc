/*
 * Formats the core's version number as text for the forms.
 */
#include "ui/product.h"

#include "core/number_text.h"

namespace zorvell::ui {

QString ProductVersionText() {
    return QStringLiteral(" ") + QString::fromStdString(FormatFixed(ProductVersion, 2));
}

}  // namespace zorvell::ui
