// Zorvell: least-squares polynomial fitting with a chart.

#include "core/fp_environment.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/error_boundary.h"
#include "ui/main_form.h"
#include "ui/title_dialog.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Without a display the toolkit would abort with a message about platform
// plug-ins; say plainly what is missing instead.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

}  // namespace

int main(int argc, char* argv[]) {
    // The fit depends on the precision and rounding set here, before anything computes.
    zorvell::SetupFloatingPointEnvironment();

    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "zorvell: no display found (DISPLAY is not set). Start it from a desktop "
                     "session, or under a virtual display: xvfb-run -a zorvell\n");
        return 1;
    }

    using namespace zorvell;
    using namespace zorvell::ui;
    const std::unique_ptr<QApplication> app = NewApplication(argc, argv);
    try {
        SetUpApplication(*app);

        auto mainForm = std::make_unique<TMainForm>();
        MainForm = mainForm.get();
        AboutBox = new TAboutBox(MainForm);
        TitleDlg = new TTitleDlg(MainForm);

        MainForm->show();
        MainForm->OpenFileAtStartUp(FileArgument(argc, argv));
        QApplication::exec();
    } catch (...) {
        PresentError(nullptr, CurrentExceptionMessage());
    }
    return 0;
}
