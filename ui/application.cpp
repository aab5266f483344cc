#include "ui/application.h"

#include "core/product.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <string>
#include <string_view>

namespace zorvell::ui {

std::unique_ptr<QApplication> NewApplication(int argc, char* argv[]) {
    // The toolkit keeps references to both for the life of the application.
    static int toolkitArgc = 1;
    static char* toolkitArgv[] = {nullptr, nullptr};
    static char fallbackName[] = "zorvell";
    toolkitArgv[0] = argc > 0 && argv && argv[0] ? argv[0] : fallbackName;
    return std::make_unique<QApplication>(toolkitArgc, toolkitArgv);
}

FilePath FileArgument(int argc, char* argv[]) {
    bool options = true;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const std::string_view argument(argv[i]);
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if (argument.empty() || (options && argument.starts_with('-'))) continue;
        return FilePath::FromBytes(std::string(argument));
    }
    return {};
}

void SetUpApplication(QApplication& app) {
    QApplication::setApplicationName(QString::fromUtf8(ProductTitle));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    app.setProperty("helpFile", QString::fromLatin1(HelpFileName));
    // The interface is Japanese whatever the environment: the toolkit's
    // dates, sizes and file types too. Number texts never take their form
    // from a locale (they are the program's own).
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    InstallToolkitTranslation(QStringLiteral("qtbase"));
}

bool InstallToolkitTranslation(const QString& catalogue, const QString& directory) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const QString folder =
        directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    auto* translator = new QTranslator(app);
    // The window speaks Japanese whatever the user's locale, and so do the
    // toolkit's dialogs, buttons and editor menus.
    if (!translator->load(catalogue + QStringLiteral("_ja"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace zorvell::ui
