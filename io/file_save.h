#pragma once
// Saving the content of a file without losing what the file is.
//
// The content is written to a new file beside the old one and put in its
// place in one step, so a failed save leaves the old file whole. The file
// keeps its identity: its mode, owner and group; a symbolic link stays a
// link and its target gets the content (a dangling link creates the file
// it points to); and a file with several hard links is updated in place,
// after the new content has been written safely beside it, so that every
// name sees the new content.

#include <string>
#include <string_view>

namespace zorvell {

// Whether the path names a file that may be written, or a missing file that
// may be created. The mode bits decide for root too, who is not stopped by
// them: a file without any write bit is read-only for every user, like a
// file marked read-only. A read-only file system stops everybody.
bool MayWriteFile(const std::string& path);

// Replaces the content of the file at `path` (bytes as the file system takes
// them) with `bytes`. False when it could not; the old file is then as it was.
bool SaveFileContent(const std::string& path, std::string_view bytes);

}  // namespace zorvell
