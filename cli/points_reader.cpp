/*
 * Turns a point list from a file or standard input into rows of a point table: ReadList fetches
 * and parses, ReadPointsFile checks the length and pastes, and refusals from the readers leave as
 * PointsError.
 */
#include "points_reader.h"

#include "io/data_file.h"
#include "io/file_path.h"
#include "io/point_columns.h"
#include "io/regular_file.h"
#include "io/state_file.h"

#include <unistd.h>

namespace zorvell {

namespace {

PointColumns ReadList(const std::string& path, const std::string& name) {
    if (path != "-") return ReadPointColumnsFile(FilePath::FromBytes(path));
    // Standard input has no path to show in a refusal, so the caller's display name goes along.
    const FileContent content = ReadDescriptor(STDIN_FILENO);
    if (content.status != FileStatus::Loaded) throw PointsError(FileRefusal(content, name));
    return ReadPointList(content.bytes, name);
}

}  // namespace

std::string ReadPointsFile(const std::string& path, PointTable& t) {
    const std::string name = path == "-" ? "標準入力" : path;
    PointColumns block;
    try {
        block = ReadList(path, name);
    } catch (const PointColumnsError& e) {
        throw PointsError(e.what());
    } catch (const DataFileError& e) {
        throw PointsError(e.what());
    }
    // Checked before t is touched, so a list that is too long leaves the table as it was.
    if (block.rowCount > static_cast<std::size_t>(kMaxPoints)) {
        throw PointsError(NamedMessage(name, 0,
                                       "点が多すぎます: " + std::to_string(block.rowCount) + " 点 (最大 " +
                                           std::to_string(kMaxPoints) + " 点)"));
    }
    // Points already in the table must not count beside the pasted ones.
    t.ParamCount = 0;
    PastePointColumns(block, 1, 1, t);
    const std::string note = WideBlockNote(block);
    return note.empty() ? note : NamedMessage(name, 0, note);
}

}  // namespace zorvell
