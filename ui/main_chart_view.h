#pragma once
// The main window's chart as the window uses it: the model and the widget at
// their place, the measured points and the curve, the bands' two series
// while they are shown, the series' titles of the view in use, the titles
// and colours, the 3D switch and angle, and the chart described in words for
// a screen reader.

#include "core/chart_appearance.h"
#include "view/recalculation.h"

#include <QObject>
#include <QString>

#include <string>

class QWidget;

namespace zorvell::chart {
class ChartModel;
class ChartWidget;
class Series;
}  // namespace zorvell::chart

namespace zorvell::ui {

// The titles of the chart's two series as the legend shows them.
inline const QString kCurveTitle = QStringLiteral("計算値");
inline const QString kMeasuredTitle = QStringLiteral("実測値");

class MainChartView : public QObject {
    Q_OBJECT
public:
    // The chart in `client` at its laid-out place, flat, its axes following
    // the computed view range only.
    MainChartView(QWidget* client, QObject* parent);

    chart::ChartModel& model() { return *model_; }
    chart::ChartWidget* widget() const { return widget_; }
    chart::Series& calculated() { return *calculated_; }
    chart::Series& measured() { return *measured_; }

    // The titles and colours; in the residual view the y axis says it shows
    // residuals, whatever title the data keep for it.
    void ShowAppearance(const ChartAppearance& appearance);
    // A result that reached its coefficients: both series emptied, then the
    // axes, the measured points, the curve and the bands as far as it came.
    void ShowFit(const Recalculation& r);
    // The band series while the bands are on (not in the residual view), and
    // the series' titles of the view in use, marked while they show an
    // earlier fit of other data.
    void ShowSeriesOf(const ViewOptions& options, bool staleFit, Colour bandColour);
    void Show3D(bool on, int angle);
    // What a screen reader says of the chart: what it shows, the degree of
    // its curve, and a failed or earlier fit.
    void Describe(int curveDegree, bool residuals, const std::string& fitFailure, bool staleFit);

private:
    void ShowBands(const Recalculation& r);
    void ApplyAppearance();

    chart::ChartModel* model_ = nullptr;
    chart::ChartWidget* widget_ = nullptr;
    chart::Series* calculated_ = nullptr;  // selCalData
    chart::Series* measured_ = nullptr;  // selActData
    chart::Series* prediction_ = nullptr;  // the bands' series while they are shown
    chart::Series* confidence_ = nullptr;
    ChartAppearance appearance_;  // as the data have it
    bool residuals_ = false;
};

}  // namespace zorvell::ui
