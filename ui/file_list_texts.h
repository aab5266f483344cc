#pragma once
// The file list of Qt's own file dialog in the program's language. The
// toolkit writes sizes and dates in the environment's locale ("407 bytes",
// "16 Dec") and calls a folder "Folder", whatever locale the program set:
// these columns are written here in the program's own (Japanese) locale
// instead, and sized to their texts so that none is cut off.

class QFileDialog;

namespace zorvell::ui {

// The text a folder shows in the file list's type column.
inline constexpr char kFolderTypeText[] = "フォルダー";

void ShowFileListInProgramLocale(QFileDialog* dialog);

}  // namespace zorvell::ui
