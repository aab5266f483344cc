// The recalculation: fit, result table, view range, axes, measured points
// and the sampled curve.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "ui/string_grid.h"
#include "ui/up_down.h"
#include "view/recalculation.h"

#include <cstdint>

namespace zorvell::ui {

namespace {

// Brackets a batch of chart changes so the chart repaints once, also when a
// step in between throws.
class ChartBatch {
public:
    explicit ChartBatch(chart::ChartModel& model) : model_(model) { model_.beginUpdate(); }
    ~ChartBatch() { model_.endUpdate(); }
    ChartBatch(const ChartBatch&) = delete;
    ChartBatch& operator=(const ChartBatch&) = delete;

private:
    chart::ChartModel& model_;
};

class GridBatch {
public:
    explicit GridBatch(StringGrid& grid) : grid_(grid) { grid_.beginUpdate(); }
    ~GridBatch() { grid_.endUpdate(); }
    GridBatch(const GridBatch&) = delete;
    GridBatch& operator=(const GridBatch&) = delete;

private:
    StringGrid& grid_;
};

// Hands a new range to an axis in an order the axis accepts whatever range it
// showed before: with the new maximum above the current minimum the maximum
// goes first, otherwise the minimum.
void ApplyRange(chart::Axis& axis, long double newMin, long double newMax)
{
    if (newMax > static_cast<long double>(axis.minimum())) {
        axis.setMaximum(static_cast<double>(newMax));
        axis.setMinimum(static_cast<double>(newMin));
    } else {
        axis.setMinimum(static_cast<double>(newMin));
        axis.setMaximum(static_cast<double>(newMax));
    }
}

}  // namespace

void TMainForm::ComputeViewRange()
{
    MarginPositions positions;
    positions.xMin = static_cast<std::int16_t>(udXMin->position());
    positions.xMax = static_cast<std::int16_t>(udXMax->position());
    positions.yMin = static_cast<std::int16_t>(udYMin->position());
    positions.yMax = static_cast<std::int16_t>(udYMax->position());
    const ViewRange range = zorvell::ComputeViewRange(*points_, positions);
    ViewXMin = range.xMin;
    ViewXMax = range.xMax;
    ViewYMin = range.yMin;
    ViewYMax = range.yMax;
}

void TMainForm::ApplyAxisRange()
{
    ApplyRange(chartModel_->bottomAxis(), ViewXMin, ViewXMax);
    ApplyRange(chartModel_->leftAxis(), ViewYMin, ViewYMax);
}

void TMainForm::Recalculate()
{
    // A failing fit throws here, before any control changes.
    FitPolynomial(*points_);

    {
        GridBatch batch(*stgResolved);
        char text[kNumberTextCapacity];
        for (int i = 1; i <= kMaxCoefs; ++i) {
            const int length = FormatNumber(points_->Coef[i - 1], text);
            stgResolved->setCell(1, i, QString::fromLatin1(text, length));
        }
    }

    ChartBatch batch(*chartModel_);
    selCalData->clear();
    selActData->clear();
    ComputeViewRange();
    ApplyAxisRange();

    const int pointCount = MeasuredPoints(*points_, measured_.data());
    for (int i = 0; i < pointCount; ++i)
        selActData->addPoint(measured_[i].x, measured_[i].y);

    const int sampleCount =
        SampleCurve(points_->Coef, points_->CoefCount, ViewXMin, ViewXMax, curve_.data());
    for (int i = 0; i < sampleCount; ++i)
        selCalData->addPoint(curve_[i].x, curve_[i].y);
}

}  // namespace zorvell::ui
