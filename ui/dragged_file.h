#pragma once
// The file a drag onto the window carries.

#include "io/file_path.h"

class QMimeData;

namespace zorvell::ui {

// The one local file a drag carries; empty for anything else (several files,
// a web address, text). Taken from the address's bytes: a name that is no
// UTF-8 arrives percent-encoded and keeps its bytes.
FilePath DraggedFile(const QMimeData* data);

}  // namespace zorvell::ui
