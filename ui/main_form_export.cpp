// 図をファイルに出力: the chart as a PNG picture or an SVG or PDF drawing,
// drawn as the screen shows it. The working data is not touched, so neither
// is Modified.

#include "ui/main_form.h"

#include "chart/chart_export.h"
#include "chart/chart_widget.h"
#include "core/product.h"
#include "io/file_save.h"
#include "io/profile_file.h"
#include "ui/file_filter.h"

#include <QFile>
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

// The file's own suffix decides; a name with another suffix gets the format
// of the filter chosen in the dialog.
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

void TMainForm::BuildExportDialog() {
    ExportDialog1 =
        NewFileDialog(this, "ExportDialog1", QStringLiteral("図をファイルに出力"),
                      QString::fromUtf8(kExportFilter), QString::fromLatin1(kExportFileTypes.front().suffix));
    ExportDialog1->setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
    ExportDialog1->setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets the one of the chosen file type.
    QFileDialog* dialog = ExportDialog1;
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        const int index = FilterIndex(*dialog, filter);
        if (index >= 0 && index < static_cast<int>(kExportFileTypes.size()))
            dialog->setDefaultSuffix(
                QString::fromLatin1(kExportFileTypes[static_cast<std::size_t>(index)].suffix));
    });
}

void TMainForm::mnuExportClick() {
    QString fileName;
    if (!ChooseFile(*ExportDialog1, lastExportName_, fileName)) return;
    const int filterIndex = FilterIndex(*ExportDialog1, ExportDialog1->selectedNameFilter());
    QString title = chartModel_->titleLines().join(QLatin1Char(' ')).trimmed();
    if (title.isEmpty()) title = QString::fromUtf8(ProductTitle);
    const QByteArray bytes = chart::ChartFileContent(*chartModel_, Chart1->contentsRect().size(),
                                                     ExportFormat(fileName, filterIndex), title);
    // Written as a data file is: a failure leaves an old file as it was.
    if (bytes.isEmpty()) throw FileWriteError(fileName);
    const SaveOutcome saved =
        SaveFileContent(QFile::encodeName(fileName).toStdString(),
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!saved) throw FileWriteError(fileName, saved);
}

}  // namespace zorvell::ui
