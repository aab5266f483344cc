/*
 * Loads and stores each setting under a string key, opening a fresh QSettings object for each
 * access to the file. A read tries the values held in memory, then the file, then the caller's
 * default. A write goes to the file when it may be written and into memory otherwise, so a later
 * read in the same run still finds the new value. The folder and that memory are shared by all
 * calls, and choosing a folder resets the memory.
 */
#include "ui/settings.h"

#include "core/product.h"
#include "core/visible_text.h"
#include "io/file_save.h"
#include "io/regular_file.h"
#include "ui/recent_files.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QVariant>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace zorvell::ui {

namespace {

constexpr char kAccurateSolverKey[] = "Fit/Accurate";
constexpr char kRecentFilesKey[] = "Files/Recent";
constexpr char kBandsKey[] = "View/Bands";

// The cut list must still be long enough to fill the menu.
static_assert(kRecentFilesKept >= kRecentFileCount);

QString& SettingsFolder() {
    static QString folder;
    return folder;
}

// How the settings file may be used.
enum class SettingsAccess {
    ReadWrite,  // a regular file that may be written, or none yet
    ReadOnly,  // read, never rewritten
    Refused,  // not opened at all
};

// The settings changed while the file is not written, and the refused file
// already reported.
struct SettingsMemory {
    QHash<QString, QVariant> values;
    // A single path: the check runs on every access, and comparing with this keeps the message
    // from repeating.
    QString reported;
};

SettingsMemory& Memory() {
    static SettingsMemory memory;
    return memory;
}

// Looked at before every opening: the toolkit's own opening would wait on a
// FIFO for ever.
SettingsAccess CheckSettingsFile(const QString& fileName) {
    const std::string path = QFile::encodeName(fileName).toStdString();
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts as one. A missing file can
    // still be created; with other errors nothing is known about the file, so it is not written.
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? SettingsAccess::ReadWrite : SettingsAccess::ReadOnly;
    std::string reason;
    if (!S_ISREG(info.st_mode)) {
        reason = "通常のファイルではありません";
    } else if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
        reason = std::to_string(info.st_size) + " バイトあり、上限の " + std::to_string(kMaxFileBytes) +
            " バイトを超えています";
    } else {
        return MayWriteFile(path) ? SettingsAccess::ReadWrite : SettingsAccess::ReadOnly;
    }
    SettingsMemory& memory = Memory();
    if (memory.reported != fileName) {
        memory.reported = fileName;
        std::fprintf(stderr, "zorvell: 設定ファイル %s を使いません (%s)。既定の設定で続けます\n",
                     VisibleText(path).c_str(), reason.c_str());
    }
    return SettingsAccess::Refused;
}

// Memory comes first because a value there is newer than the one in the file.
QVariant ReadSetting(const char* key, const QVariant& def = {}) {
    const QString name = QLatin1String(key);
    const SettingsMemory& memory = Memory();
    if (const auto kept = memory.values.find(name); kept != memory.values.end()) return *kept;
    const std::unique_ptr<QSettings> settings = OpenSettings();
    return settings ? settings->value(name, def) : def;
}

void WriteSetting(const char* key, const QVariant& value) {
    const QString name = QLatin1String(key);
    SettingsMemory& memory = Memory();
    if (CheckSettingsFile(SettingsFileName()) == SettingsAccess::ReadWrite) {
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // change out.
        OpenSettings()->setValue(name, value);
        // A value left from an earlier failed check would hide the one just stored from
        // ReadSetting.
        memory.values.remove(name);
        return;
    }
    memory.values.insert(name, value);
}

}  // namespace

QString SettingsFileName() {
    const QString file = QString::fromUtf8(ProductTitle) + QStringLiteral(".ini");
    const QString& folder = SettingsFolder();
    if (!folder.isEmpty()) return QDir(folder).filePath(file);
    // Where the toolkit keeps an application's INI settings for the user.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QString::fromUtf8(ProductTitle) + QLatin1Char('/') + file);
}

// A read-only file gets an object too, so whoever wants to write must check the access first, as
// WriteSetting does.
std::unique_ptr<QSettings> OpenSettings() {
    const QString fileName = SettingsFileName();
    if (CheckSettingsFile(fileName) == SettingsAccess::Refused) return nullptr;
    return std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

void SetSettingsFolder(const QString& folder) {
    SettingsFolder() = folder;
    Memory() = SettingsMemory{};
}

bool AccurateSolverSetting() { return ReadSetting(kAccurateSolverKey, false).toBool(); }

void SetAccurateSolverSetting(bool on) { WriteSetting(kAccurateSolverKey, on); }

bool BandsSetting() { return ReadSetting(kBandsKey, false).toBool(); }

void SetBandsSetting(bool on) { WriteSetting(kBandsKey, on); }

QStringList RecentFilesSetting() {
    QStringList files = ReadSetting(kRecentFilesKey).toStringList();
    // The newest come first, so the cut drops the oldest: of 11 stored entries the first 8 stay
    // and 3 go.
    if (files.size() <= kRecentFilesKept) return files;
    // Nothing else looks at the rest: every later step works on a few entries.
    files.erase(files.begin() + kRecentFilesKept, files.end());
    // If the file may not be written, the short list lands in memory and later reads take it from
    // there.
    SetRecentFilesSetting(files);
    return files;
}

void SetRecentFilesSetting(const QStringList& files) { WriteSetting(kRecentFilesKey, files); }

bool AddRecentFileSetting(const QString& file) {
    const QStringList before = RecentFilesSetting();
    const QStringList after = WithRecentFile(before, file);
    if (after == before) return false;
    SetRecentFilesSetting(after);
    return true;
}

}  // namespace zorvell::ui
