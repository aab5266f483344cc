#pragma once
// The font every form uses: FontFamily at 12 pixels. The Windows font is not
// available here, so it is mapped to IPA P Gothic, which has the same metrics.

#include "core/product.h"

#include <QFont>
#include <QString>

namespace zorvell::ui {

inline const QString kFormFontFamily = QString::fromUtf8(FontFamily);

// Registers the font substitution (once) and returns the family at `pixelSize`.
QFont FormFont(int pixelSize = 12);

}  // namespace zorvell::ui
