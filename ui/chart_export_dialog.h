#pragma once
// The dialog of 図をファイルに出力 and the file format it chooses: PNG, SVG
// or PDF.

#include "chart/chart_export.h"

#include <QString>

class QFileDialog;
class QWidget;

namespace zorvell::ui {

// The dialog, PNG first; a name typed without a suffix gets the one of the
// file type chosen.
QFileDialog* NewChartExportDialog(QWidget* owner);

// The file's own suffix decides; a name with another suffix gets the format
// of the filter chosen in the dialog.
chart::ChartFileFormat ChosenExportFormat(const QFileDialog& dialog, const QString& fileName);

}  // namespace zorvell::ui
