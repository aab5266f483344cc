#include "ui/settings.h"

#include "core/product.h"

#include <QDir>

namespace zorvell::ui {

namespace {

constexpr char kAccurateSolverKey[] = "Fit/Accurate";
constexpr char kRecentFilesKey[] = "Files/Recent";

QString& SettingsFolder() {
    static QString folder;
    return folder;
}

}  // namespace

std::unique_ptr<QSettings> OpenSettings() {
    const QString name = QString::fromUtf8(ProductTitle);
    const QString& folder = SettingsFolder();
    if (!folder.isEmpty())
        return std::make_unique<QSettings>(QDir(folder).filePath(name + QStringLiteral(".ini")),
                                           QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, name, name);
}

void SetSettingsFolder(const QString& folder) { SettingsFolder() = folder; }

bool AccurateSolverSetting() { return OpenSettings()->value(QLatin1String(kAccurateSolverKey), false).toBool(); }

void SetAccurateSolverSetting(bool on) { OpenSettings()->setValue(QLatin1String(kAccurateSolverKey), on); }

QStringList RecentFilesSetting() { return OpenSettings()->value(QLatin1String(kRecentFilesKey)).toStringList(); }

void SetRecentFilesSetting(const QStringList& files) { OpenSettings()->setValue(QLatin1String(kRecentFilesKey), files); }

}  // namespace zorvell::ui
