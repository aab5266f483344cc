#pragma once
// Product constants shared by every form, the batch tool and the data files.

namespace zorvell {

// The product name: application title, main window caption, about box.
inline constexpr char ProductTitle[] = "Zorvell";

// Held as a single-precision float (1.00999999046...) and always shown with
// two decimals, which gives "1.01".
inline constexpr float ProductVersion = 1.01f;

// The program's reverse-DNS id: the name of its menu entry and its AppStream
// entry, and the application id by which a Wayland desktop finds that menu
// entry (its name and icon) for the window.
inline constexpr char DesktopId[] = "io.github.zorvell.Zorvell";

// The help file, named without a directory.
inline constexpr char HelpFileName[] = "Vexo.hlp";

// The family every form and the chart write in. The Windows font is not
// available here; the forms map it to IPA P Gothic, which has its metrics.
inline constexpr char FontFamily[] = "ＭＳ Ｐゴシック";

}  // namespace zorvell
