#include "ui/main_chart_view.h"

#include "chart/chart_model.h"
#include "chart/chart_widget.h"
#include "chart/colour.h"
#include "ui/form_font.h"
#include "view/chart_description.h"

namespace zorvell::ui {

namespace {

// The series' titles in the residual view and the bands'.
const QString kZeroLineTitle = QStringLiteral("ゼロ線");
const QString kResidualsTitle = QStringLiteral("残差");
// The y axis's title in the residual view.
constexpr char kResidualAxisTitle[] = "残差 (y − 近似式)";
const QString kConfidenceTitle = QStringLiteral("95% 信頼帯");
const QString kPredictionTitle = QStringLiteral("95% 予測帯");
// After the two series' titles while they show an earlier fit.
const QString kStaleSeriesMark = QStringLiteral(" (前のデータ)");

}  // namespace

MainChartView::MainChartView(QWidget* client, QObject* parent) : QObject(parent) {
    using namespace chart;
    model_ = new ChartModel(this);
    model_->setObjectName(QStringLiteral("Chart1Model"));
    ChartModel& m = *model_;

    const QFont family = FormFont();
    QFont titleFont = family;
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    QFont axisTitleFont = family;
    axisTitleFont.setBold(true);

    // Titles and colours come from the working state (ShowAppearance).
    m.setTitleStyle({titleFont, clBlack});
    for (Axis* axis : {&m.bottomAxis(), &m.leftAxis()}) {
        axis->setTitleStyle({axisTitleFont, clBlack});
        axis->setLabelsStyle({family, clBlack});
        axis->setAutomatic(false);  // the axes follow the computed view range only
    }
    m.setLegendStyle({family, clBlack});
    m.setGradientVisible(true);
    m.setDepthPercent(10);
    m.setOrthogonal(false);
    // The curve is drawn first, the measured points over it.
    calculated_ = &m.addSeries(Series::Kind::Line, kCurveTitle, clBlack);
    measured_ = &m.addSeries(Series::Kind::Points, kMeasuredTitle, clBlack);

    // No hint: the chart's hint is never shown, but a screen reader says it.
    widget_ = new ChartWidget(model_, client);
    widget_->setObjectName(QStringLiteral("Chart1"));
    widget_->setGeometry(24, 32, 505, 329);
    widget_->setAccessibleName(QStringLiteral("メイン画面"));
}

void MainChartView::ShowAppearance(const ChartAppearance& appearance) {
    appearance_ = appearance;
    ApplyAppearance();
}

void MainChartView::ApplyAppearance() {
    const ChartColours& c = appearance_.Colours;
    chart::ChartModel::UpdateBatch batch(*model_);
    ChartAppearance shown = appearance_;
    if (residuals_) shown.Titles.LeftAxis = kResidualAxisTitle;
    model_->setAppearance(shown);
    measured_->setColour(c.ActualSeries);
    calculated_->setColour(c.CalculatedSeries);
    for (chart::Series* band : {prediction_, confidence_})
        if (band) band->setColour(c.CalculatedSeries);
}

void MainChartView::ShowFit(const Recalculation& r) {
    if (!r.Reached(RecalcStage::Coefficients)) return;
    chart::ChartModel::UpdateBatch batch(*model_);
    calculated_->clear();
    measured_->clear();
    if (r.Reached(RecalcStage::ViewRange)) {
        model_->bottomAxis().setRange(static_cast<double>(r.range.xMin), static_cast<double>(r.range.xMax));
        model_->leftAxis().setRange(static_cast<double>(r.range.yMin), static_cast<double>(r.range.yMax));
    }
    if (r.Reached(RecalcStage::MeasuredPoints))
        for (int i = 0; i < r.pointCount; ++i) measured_->addPoint(r.points[i].x, r.points[i].y);
    if (r.Reached(RecalcStage::Curve))
        for (int i = 0; i < r.curveCount; ++i) calculated_->addPoint(r.curve[i].x, r.curve[i].y);
    if (confidence_) ShowBands(r);
}

void MainChartView::ShowBands(const Recalculation& r) {
    confidence_->clear();
    prediction_->clear();
    if (!r.Reached(RecalcStage::Curve) || !r.bandsDefined) return;
    for (int i = 0; i < r.curveCount; ++i) {
        const BandLimits& b = r.bands[i];
        confidence_->addBandPoint(r.curve[i].x, b.confidenceLow, b.confidenceHigh);
        prediction_->addBandPoint(r.curve[i].x, b.predictionLow, b.predictionHigh);
    }
}

void MainChartView::ShowSeriesOf(const ViewOptions& options, bool staleFit, Colour bandColour) {
    using chart::Series;
    chart::ChartModel::UpdateBatch batch(*model_);
    const bool residuals = options.residuals;
    if (residuals != residuals_) {
        residuals_ = residuals;
        ApplyAppearance();
    }
    // An earlier fit, kept over a failed one, is of other data.
    const QString stale = staleFit ? kStaleSeriesMark : QString();
    calculated_->setTitle((residuals ? kZeroLineTitle : kCurveTitle) + stale);
    measured_->setTitle((residuals ? kResidualsTitle : kMeasuredTitle) + stale);
    // The bands surround the curve, which the residual view does not show.
    const bool bands = options.bands && !residuals;
    if (bands == (confidence_ != nullptr)) return;
    if (!bands) {
        model_->removeSeries(*prediction_);
        model_->removeSeries(*confidence_);
        prediction_ = confidence_ = nullptr;
        return;
    }
    // The wider band first, so the narrower one lies over it.
    prediction_ = &model_->addSeries(Series::Kind::Band, kPredictionTitle, bandColour);
    prediction_->setLineStyle(Series::LineStyle::Dashed);
    confidence_ = &model_->addSeries(Series::Kind::Band, kConfidenceTitle, bandColour);
}

void MainChartView::Show3D(bool on, int angle) {
    chart::ChartModel::UpdateBatch batch(*model_);
    model_->setView3D(on);
    model_->setElevation(angle);
    model_->setRotation(angle);
}

void MainChartView::Describe(int curveDegree, bool residuals, const std::string& fitFailure, bool staleFit) {
    const chart::ChartModel& m = *model_;
    ChartContent content;
    content.pointCount = measured_->count();
    content.curveDegree = calculated_->count() > 0 ? curveDegree : -1;
    content.xMin = m.bottomAxis().minimum();
    content.xMax = m.bottomAxis().maximum();
    content.yMin = m.leftAxis().minimum();
    content.yMax = m.leftAxis().maximum();
    content.view3D = m.view3D();
    content.residuals = residuals;
    // The box leaves the bands out.
    content.bands = !content.view3D && confidence_ != nullptr && confidence_->count() > 0;
    content.fitFailure = fitFailure;
    content.staleFit = staleFit;
    const QString description = QString::fromStdString(ChartDescription(content));
    // Each change is announced, so only a real one is made.
    if (widget_->accessibleDescription() != description) widget_->setAccessibleDescription(description);
}

}  // namespace zorvell::ui
