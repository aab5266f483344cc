#pragma once
// The version text as the forms show it, and the main window's caption.

#include "core/product.h"
#include "io/file_path.h"

#include <QString>

namespace zorvell::ui {

// A leading blank, then ProductVersion with two decimals.
QString ProductVersionText();

// "Zorvell Version 1.01"; once the data belong to a file, its name without
// the folders first, "*" after it while the data are changed, and " - ".
QString MainWindowCaption(const FilePath& fileName, bool modified);

}  // namespace zorvell::ui
