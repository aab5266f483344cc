#pragma once
// What the program remembers between runs apart from its data files: the
// choice of solver and the files opened or saved last. The settings are an INI file in the user's configuration
// folder (~/.config/Zorvell/Zorvell.ini on Linux); a data file never
// carries them.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

namespace zorvell::ui {

// The user's settings of this program.
std::unique_ptr<QSettings> OpenSettings();

// Keeps the settings in `folder` instead of the user's configuration folder
// (tests use a temporary one); an empty folder goes back to the user's.
void SetSettingsFolder(const QString& folder);

// Whether recalculations use the accurate solver (高精度計算); off until the
// user turns it on.
bool AccurateSolverSetting();
void SetAccurateSolverSetting(bool on);

// The files of the ファイル menu's recent list, newest first, as stored.
QStringList RecentFilesSetting();
void SetRecentFilesSetting(const QStringList& files);

}  // namespace zorvell::ui
