#pragma once
// The program's colour value: 0x00BBGGRR, red in the low byte, as stored in
// data files and passed around by the colour commands.

#include <QColor>
#include <cstdint>

namespace zorvell::chart {

using Colour = std::uint32_t;

QColor ToQColor(Colour c);
Colour FromQColor(const QColor& c);

constexpr Colour clBlack = 0x000000;
constexpr Colour clRed = 0x0000FF;
constexpr Colour clLime = 0x00FF00;
constexpr Colour clYellow = 0x00FFFF;
constexpr Colour clBlue = 0xFF0000;
constexpr Colour clNavy = 0x800000;
constexpr Colour clWall = 0xB4FFFF;

}  // namespace zorvell::chart
