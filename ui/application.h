#pragma once
// The toolkit's application object as the program sets it up: its name, the
// help file, and the toolkit's own texts in Japanese.

#include "io/file_path.h"

#include <QString>

#include <memory>

class QApplication;

namespace zorvell::ui {

// The application object. The toolkit is given the program's name only: none of its own options ("-reverse",
// "-style", "-qwindowtitle" ...) reaches it from `argv`.
std::unique_ptr<QApplication> NewApplication(int argc, char* argv[]);

// The data file named on the command line (`zorvell FILE`), or empty. The
// first argument that is not an option is the file; "--" ends the options,
// so a file whose name starts with "-" can be named after it. Options are
// not taken, the toolkit's own included. The name is kept as its bytes, so
// a name that is no UTF-8 still opens.
FilePath FileArgument(int argc, char* argv[]);

// Names the application, sets its help file and loads the toolkit's Japanese
// texts. Runs once, right after NewApplication.
void SetUpApplication(QApplication& app);

// Loads the toolkit's Japanese translation `catalogue` ("qtbase", "qt_help")
// as <catalogue>_ja.qm from `directory`, by default the toolkit's own
// translations folder. A missing or unreadable file is not an error: the
// toolkit then keeps its default texts. Returns whether the file was loaded.
bool InstallToolkitTranslation(const QString& catalogue, const QString& directory = {});

}  // namespace zorvell::ui
