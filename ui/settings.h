#pragma once
// What the program remembers between runs apart from its data files: the
// choice of solver, whether the chart shows the bands, and the files opened
// or saved last. The settings are an INI file in the user's configuration
// folder (~/.config/Zorvell/Zorvell.ini on Linux); a data file never
// carries them.
//
// The file is looked at before the toolkit opens it. Anything but a regular
// file (a FIFO would block the start for ever, a device would stream without
// end) and a file beyond the program's file-size limit are refused: the
// program starts with its default settings and says so in one line on
// standard error. A file that may not be written (no write bit, which stops
// root too) is read but never rewritten. In both cases the settings changed
// during the run are kept in memory.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

namespace zorvell::ui {

// The settings file's path.
QString SettingsFileName();

// The user's settings of this program as the toolkit reads and writes them;
// none when the settings file is refused.
std::unique_ptr<QSettings> OpenSettings();

// Keeps the settings in `folder` instead of the user's configuration folder
// (tests use a temporary one); an empty folder goes back to the user's. The
// settings kept in memory are forgotten.
void SetSettingsFolder(const QString& folder);

// Whether recalculations use the accurate solver (高精度計算); off until the
// user turns it on.
bool AccurateSolverSetting();
void SetAccurateSolverSetting(bool on);

// Whether the chart shows the 95 % bands (信頼帯); off until the user turns
// them on.
bool BandsSetting();
void SetBandsSetting(bool on);

// The files of the ファイル menu's recent list, newest first, as stored. A
// longer list than the menu can use (a damaged or hostile file) is cut to
// kRecentFilesKept entries as soon as it is read and written back so.
QStringList RecentFilesSetting();
void SetRecentFilesSetting(const QStringList& files);
// `file` becomes the newest recent file. Saving or opening the newest file
// again leaves the list, and the settings file, as they are: false then.
bool AddRecentFileSetting(const QString& file);

// The entries of the stored recent list the program looks at: those the
// menu shows and as many again, to fill in for files that have gone.
inline constexpr int kRecentFilesKept = 8;

}  // namespace zorvell::ui
