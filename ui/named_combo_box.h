#pragma once
// Drop-down lists as a screen reader names them: by their own accessible
// name, with the current item as their value, where the toolkit would name
// them by that item alone.

namespace zorvell::ui {

// From here on, for every list that is not editable and has a name of its own.
void NameDropDownListsByTheirOwnName();

}  // namespace zorvell::ui
