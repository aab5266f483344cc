#include "ui/chart_export_dialog.h"

#include "ui/file_filter.h"

#include <QFileDialog>
#include <QFileInfo>

#include <array>

namespace zorvell::ui {

namespace {

struct ExportFileType {
    chart::ChartFileFormat format;
    const char* suffix;
};

// In the order of the dialog's filters; the first is the initial one.
constexpr std::array<ExportFileType, 3> kExportFileTypes{{
    {chart::ChartFileFormat::Png, "png"},
    {chart::ChartFileFormat::Svg, "svg"},
    {chart::ChartFileFormat::Pdf, "pdf"},
}};
constexpr char kExportFilter[] = "PNG 画像(*.png)|*.png|SVG 画像(*.svg)|*.svg|PDF 文書(*.pdf)|*.pdf";

chart::ChartFileFormat ExportFormat(const QString& fileName, int filterIndex) {
    const QString suffix = QFileInfo(fileName).suffix();
    for (const ExportFileType& type : kExportFileTypes)
        if (suffix.compare(QLatin1String(type.suffix), Qt::CaseInsensitive) == 0) return type.format;
    if (filterIndex >= 0 && filterIndex < static_cast<int>(kExportFileTypes.size()))
        return kExportFileTypes[static_cast<std::size_t>(filterIndex)].format;
    return kExportFileTypes.front().format;
}

// Which of the dialog's filters `filter` is. With the filters' details hidden
// the dialog names a filter by its shown text only.
int FilterIndex(const QFileDialog& dialog, const QString& filter) {
    const QStringList filters = dialog.nameFilters();
    for (int i = 0; i < static_cast<int>(filters.size()); ++i)
        if (filters.at(i) == filter || filters.at(i).startsWith(filter + QStringLiteral(" ("))) return i;
    return -1;
}

}  // namespace

QFileDialog* NewChartExportDialog(QWidget* owner) {
    QFileDialog* dialog =
        NewFileDialog(owner, "ExportDialog1", QStringLiteral("図をファイルに出力"),
                      QString::fromUtf8(kExportFilter), QString::fromLatin1(kExportFileTypes.front().suffix));
    dialog->setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets the one of the chosen file type.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        const int index = FilterIndex(*dialog, filter);
        if (index >= 0 && index < static_cast<int>(kExportFileTypes.size()))
            dialog->setDefaultSuffix(
                QString::fromLatin1(kExportFileTypes[static_cast<std::size_t>(index)].suffix));
    });
    return dialog;
}

chart::ChartFileFormat ChosenExportFormat(const QFileDialog& dialog, const QString& fileName) {
    return ExportFormat(fileName, FilterIndex(dialog, dialog.selectedNameFilter()));
}

}  // namespace zorvell::ui
