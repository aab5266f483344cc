#pragma once
// The program's 0x00BBGGRR colours as the toolkit's colours, and back.

#include "core/colour.h"

#include <QColor>

namespace zorvell::chart {

QColor ToQColor(Colour c);
Colour FromQColor(const QColor& c);

}  // namespace zorvell::chart
