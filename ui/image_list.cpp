#include "ui/image_list.h"

#include <QString>

#include <array>

// Q_INIT_RESOURCE declares the resource initialiser in the namespace it is used in,
// so it has to run from a function outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace zorvell::ui {

namespace {

// File names in image-list order.
constexpr std::array<const char*, kImageListCount> kIconFiles = {
    "00-new.svg",           "01-open.svg",       "02-save-as.svg",     "03-print.svg",   "04-insert-row.svg",
    "05-delete-row.svg",    "06-add-row.svg",    "07-exit.svg",        "08-enlarge.svg", "09-reduce.svg",
    "10-help-contents.svg", "11-view-range.svg", "12-graph-title.svg", "13-3d.svg",      "14-gradation.svg",
};

}  // namespace

void InitImageListResources() { InitIconResources(); }

QIcon ImageListIcon(int index) {
    if (index < 0 || index >= kImageListCount) return {};
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(kIconFiles[index]));
}

QIcon TickableImageListIcon(int index) {
    QIcon icon = ImageListIcon(index);
    if (icon.isNull()) return icon;
    icon.addFile(QStringLiteral(":/marks/checked.svg"), QSize(), QIcon::Normal, QIcon::On);
    return icon;
}

}  // namespace zorvell::ui
