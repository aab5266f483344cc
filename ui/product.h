#pragma once
// Product constants shared by every form and by the data files.

#include <QString>

namespace zorvell::ui {

// The product name: application title, main window caption, about box.
inline constexpr char ProductTitle[] = "Zorvell";

// Held as a single-precision float (1.00999999046...) and always shown with
// two decimals, which gives "1.01".
inline constexpr float ProductVersion = 1.01f;

// The help file, named without a directory.
inline constexpr char HelpFileName[] = "Vexo.hlp";

// The version as the forms show it: a leading blank and two decimals, " 1.01".
QString ProductVersionText();

}  // namespace zorvell::ui
