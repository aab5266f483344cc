#pragma once
// The version text as the forms show it.

#include "core/product.h"

#include <QString>

namespace zorvell::ui {

// A leading blank, then ProductVersion with two decimals.
QString ProductVersionText();

}  // namespace zorvell::ui
