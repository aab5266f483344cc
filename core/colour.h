#pragma once
// The program's colour value: 0x00BBGGRR, red in the low byte, as data files
// store it and the colour commands pass it around.

#include <cstdint>

namespace zorvell {

using Colour = std::uint32_t;

constexpr Colour clBlack = 0x000000;
constexpr Colour clRed = 0x0000FF;
constexpr Colour clLime = 0x00FF00;
constexpr Colour clYellow = 0x00FFFF;
constexpr Colour clBlue = 0xFF0000;
constexpr Colour clNavy = 0x800000;
constexpr Colour clWhite = 0xFFFFFF;
constexpr Colour clWall = 0xB4FFFF;  // pale yellow of the chart's walls

}  // namespace zorvell
