// Printing the chart: on the printer the window keeps (the default printer
// unless one was given), landscape, without a dialog, as the screen shows it.

#include "ui/main_form.h"

#include "chart/chart_printer.h"
#include "chart/chart_widget.h"

#include <QPrinter>

namespace zorvell::ui {

QPrinter& TMainForm::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TMainForm::setPrinter(std::unique_ptr<QPrinter> printer) { printer_ = std::move(printer); }

void TMainForm::mnuPrintClick() {
    chart::PrintChart(chartModel(), printer(), chart_->widget()->contentsRect().size(),
                      chart_->widget()->objectName());
}

}  // namespace zorvell::ui
