/*
 * Builds a font sized in pixels; the static's initialiser registers the substitute family once,
 * before the first font is made.
 */
#include "ui/form_font.h"

namespace zorvell::ui {

QFont FormFont(int pixelSize) {
    static const bool registered = [] {
        QFont::insertSubstitution(kFormFontFamily, QStringLiteral("IPAPGothic"));
        return true;
    }();
    (void)registered;
    QFont font(kFormFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace zorvell::ui
