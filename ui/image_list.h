#pragma once

#include <QIcon>

namespace zorvell::ui {

// Number of icons in the main window's image list.
inline constexpr int kImageListCount = 15;

// Registers the compiled-in icon resources; call once before the first ImageListIcon.
// (The icons live in a static library, so the linker would otherwise drop them.)
void InitImageListResources();

// The image-list icon for index 0..kImageListCount-1 (new, open, save as, print, insert row,
// delete row, add row, exit, enlarge, reduce, help contents, view range, graph title, 3D,
// gradation); a null icon for any other index.
QIcon ImageListIcon(int index);

// The same icon for a menu item with a tick: the picture while the item is
// not ticked, a plain check mark while it is. Menus draw a ticked item's
// picture in a frame only, which is easily missed.
QIcon TickableImageListIcon(int index);

}  // namespace zorvell::ui

// Callable unqualified from anywhere, as well as zorvell::ui::InitImageListResources().
using zorvell::ui::InitImageListResources;
