// 図をファイルに出力: the chart as a PNG picture or an SVG or PDF drawing,
// drawn as the screen shows it. The working data is not touched, so neither
// is Modified.

#include "ui/main_form.h"

#include "chart/chart_export.h"
#include "chart/chart_widget.h"
#include "core/product.h"
#include "io/file_save.h"
#include "io/profile_file.h"
#include "ui/chart_export_dialog.h"
#include "ui/file_chooser.h"

#include <QFile>
#include <QFileDialog>

namespace zorvell::ui {

void TMainForm::mnuExportClick() {
    const std::optional<QString> chosen = exportDialog_->Choose();
    if (!chosen) return;
    const QString& fileName = *chosen;
    QString title = chartModel().titleLines().join(QLatin1Char(' ')).trimmed();
    if (title.isEmpty()) title = QString::fromUtf8(ProductTitle);
    const QByteArray bytes =
        chart::ChartFileContent(chartModel(), chart_->widget()->contentsRect().size(),
                                ChosenExportFormat(exportDialog_->dialog(), fileName), title);
    // Written as a data file is: a failure leaves an old file as it was.
    if (bytes.isEmpty()) throw FileWriteError(fileName);
    const SaveOutcome saved =
        SaveFileContent(QFile::encodeName(fileName).toStdString(),
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!saved) throw FileWriteError(fileName, saved);
}

}  // namespace zorvell::ui
