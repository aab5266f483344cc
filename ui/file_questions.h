#pragma once
// The questions the file commands ask before they go on: whether changed
// data may be thrown away, whether a file that is no data file is read as
// its columns of numbers, whether titles the data file cannot hold are saved
// as it holds them, and what to open of a file whose last save was cut off.

#include "io/file_path.h"
#include "io/unsavable_text.h"

#include <vector>

class QWidget;

namespace zorvell::ui {

// データ変更済み警告: true for OK (go on), false for Cancel or the close box.
bool AskToGoOnOverChanges(QWidget* owner);
// A file that is no data file: true when its columns are to be read as points.
bool AskToReadPointColumns(QWidget* owner);
// Whether to save titles with what the file cannot hold replaced. Names each
// such character with what it becomes and where it is. Cancel writes nothing.
bool AskToReplaceUnsavable(QWidget* owner, const std::vector<UnsavableText>& texts);

enum class InterruptedSaveChoice { SavedContent, FileAsItIs, Cancel };

// What to open of a file whose last save was cut off: the content that save
// left complete beside it (the save is finished first), the file as it is, or
// nothing.
InterruptedSaveChoice AskAboutInterruptedSave(QWidget* owner, const FilePath& file,
                                              const FilePath& companion);

}  // namespace zorvell::ui
