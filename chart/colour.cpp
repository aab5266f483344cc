/*
 * Converts colours with red in the lowest byte, so 0x0000FF is pure red; alpha is dropped and the
 * top byte returns zero.
 */
#include "chart/colour.h"

namespace zorvell::chart {

QColor ToQColor(Colour c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

Colour FromQColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return static_cast<Colour>(rgb.red()) | (static_cast<Colour>(rgb.green()) << 8) |
        (static_cast<Colour>(rgb.blue()) << 16);
}

}  // namespace zorvell::chart
