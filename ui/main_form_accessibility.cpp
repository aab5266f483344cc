// The main window for a screen reader: every control named after its hint,
// and the chart described in words, kept up with what it shows.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "chart/chart_widget.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "ui/string_grid.h"
#include "ui/up_down.h"
#include "view/chart_description.h"
#include "view/fit_failure.h"
#include "view/recalculation.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

namespace zorvell::ui {

namespace {

// On Linux the toolkit names a drop-down list by its current item and leaves
// its name to a label whose buddy it is. The degree box's label has no focus
// target, so the box is named here: its own name, and the item as its value.
class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    static QAccessibleInterface* Factory(const QString&, QObject* object) {
        auto* box = qobject_cast<QComboBox*>(object);
        if (box && !box->isEditable() && !box->accessibleName().isEmpty())
            return new NamedComboBoxAccessible(box);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{showMenuAction()}; }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

}  // namespace

void TMainForm::BuildAccessibility() {
    static const bool comboBoxes = [] {
        QAccessible::installFactory(&NamedComboBoxAccessible::Factory);
        return true;
    }();
    (void)comboBoxes;
    // Controls without a caption are named by their hint; the check box's
    // caption names it, and its hint says more.
    for (QWidget* control : std::initializer_list<QWidget*>{cmbDim, trb3D, udYMax, udYMin, udXMin, udXMax,
                                                            pointTable_->grid(), resultView_->grid()})
        control->setAccessibleName(control->toolTip());
    chk3D->setAccessibleDescription(chk3D->toolTip());
    // The chart's hint is never shown, but a screen reader says it.
    Chart1->setAccessibleName(QStringLiteral("メイン画面"));
    connect(chartModel_, &chart::ChartModel::changed, this, &TMainForm::ShowChartDescription);
    ShowChartDescription();
}

void TMainForm::ShowChartDescription() {
    const chart::ChartModel& m = *chartModel_;
    ChartContent content;
    content.pointCount = selActData->count();
    content.curveDegree = selCalData->count() > 0 ? document_->curveDegree() : -1;
    content.xMin = m.bottomAxis().minimum();
    content.xMax = m.bottomAxis().maximum();
    content.yMin = m.leftAxis().minimum();
    content.yMax = m.leftAxis().maximum();
    content.view3D = m.view3D();
    content.residuals = viewOptions().residuals;
    // The box leaves the bands out.
    content.bands = !content.view3D && selConfidence_ != nullptr && selConfidence_->count() > 0;
    if (FitFailed(document_->result())) content.fitFailure = document_->result().failureMessage;
    content.staleFit = document_->result().shown == ShownFit::Stale;
    const QString description = QString::fromStdString(ChartDescription(content));
    // Each change is announced, so only a real one is made.
    if (Chart1->accessibleDescription() != description) Chart1->setAccessibleDescription(description);
}

}  // namespace zorvell::ui
