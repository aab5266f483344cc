#include "chart/chart_layout.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace zorvell::chart {

namespace {

constexpr double kBlockGap = 4;  // between title, plot block and legend
constexpr double kMinXSpacing = 36;  // least distance of bottom-axis ticks
constexpr double kXLabelGap = 12;  // least free space between bottom labels
constexpr double kYSpacingLines = 1.5;  // least distance of left-axis ticks, in label heights
constexpr double kLegendPadding = 3;  // legend frame to entries, above and below
constexpr double kLegendPaddingX = 6;  // and at the sides
// Between neighbours in one row.
constexpr double kLegendEntryGap = 12;

// The same font can measure differently at another device's resolution, so text is measured for
// the device it will be drawn on; a null device falls back to the font's own metrics.
QFontMetricsF Metrics(const QFont& font, const QPaintDevice* device) {
    return device != nullptr ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

}  // namespace

// Ticks, labels and widths run parallel: index i means the same tick in all three, and drawing
// code relies on that.
AxisTicks MakeTicks(const ScaleRange& range, int maxIntervals, const QFontMetricsF& fm) {
    AxisTicks t;
    t.div = DivideScale(range, maxIntervals);
    for (long double v : t.div.ticks) {
        const QString text = QString::fromStdString(TickLabel(v));
        const double w = fm.horizontalAdvance(text);
        t.labels.push_back(text);
        t.widths.push_back(w);
        t.widest = std::max(t.widest, w);
    }
    return t;
}

// Bottom-axis ticks spaced so that their labels keep apart: the label width
// depends on the ticks, so narrow the count until the widest label fits.
AxisTicks MakeXTicks(const ScaleRange& range, double length, const QFontMetricsF& fm) {
    // At least one interval, even for a length below kMinXSpacing.
    int n = std::max(1, static_cast<int>(length / kMinXSpacing));
    AxisTicks t = MakeTicks(range, n, fm);
    const long double width = range.upper - range.lower;
    for (int pass = 0; pass < 12 && n > 1; ++pass) {
        // The distance between neighbouring ticks on the device. Over a length of 360 and a range
        // of 0 to 100, a step of 10 gives 36; with a widest label of 40 that is short of the 52
        // needed, so the next try allows 360 / 52, that is 6 intervals.
        const double spacing = static_cast<double>(length * (t.div.step / width));
        if (t.div.ticks.size() <= 1 || spacing >= t.widest + kXLabelGap) break;
        const int fit = static_cast<int>(length / (t.widest + kXLabelGap));
        // Taking at most n - 1 makes the count fall on every pass, even where the width alone
        // would allow as many as before. At 1 the loop ends, whether or not the labels fit.
        n = std::max(1, std::min(n - 1, fit));
        t = MakeTicks(range, n, fm);
    }
    return t;
}

// Lines of nothing but white space count as empty, and so does an empty list.
bool HasVisibleText(const QStringList& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const QString& s) { return !s.trimmed().isEmpty(); });
}

namespace {

// Lays the legend entries out in rows centred at the bottom; returns the box height.
double LayoutLegend(const ChartModel& model, const QRectF& chart, const QFontMetricsF& fm,
                    ChartPaintLayout& l) {
    l.legend.clear();
    l.legendLineHeight = fm.height();
    if (model.seriesCount() == 0) return 0;
    const double maxRow = std::max(1.0, chart.width() - 2 * kMargin - 2 * kLegendPaddingX);
    std::vector<std::vector<std::size_t>> rows(1);
    std::vector<double> rowWidths(1, 0.0);
    for (int i = 0; i < model.seriesCount(); ++i) {
        const Series& s = model.series(i);
        // The box draws no bands, so its legend names none; nor does the
        // flat chart name a band it has no sample of.
        if (s.kind() == Series::Kind::Band && (model.view3D() || s.count() == 0)) continue;
        const double w = kLegendSymbol + kLabelGap * 2 + fm.horizontalAdvance(s.title());
        double& rowWidth = rowWidths.back();
        const double needed = rowWidth == 0 ? w : rowWidth + kLegendEntryGap + w;
        if (rowWidth > 0 && needed > maxRow) {
            rows.emplace_back();
            rowWidths.push_back(w);
        } else {
            rowWidth = needed;
        }
        rows.back().push_back(l.legend.size());
        l.legend.push_back({&s, s.title(), QRectF(0, 0, w, fm.height())});
    }
    if (l.legend.empty()) return 0;
    const double boxWidth =
        std::min(chart.width() - 2 * kMargin,
                 *std::max_element(rowWidths.begin(), rowWidths.end()) + 2 * kLegendPaddingX);
    const double boxHeight = static_cast<double>(rows.size()) * fm.height() + 2 * kLegendPadding;
    const double boxTop = chart.bottom() - kMargin - boxHeight;
    l.legendBox = QRectF(std::round(chart.center().x() - boxWidth / 2), std::round(boxTop),
                         std::round(boxWidth), std::round(boxHeight));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double x = chart.center().x() - rowWidths[r] / 2;
        const double y = l.legendBox.top() + kLegendPadding + static_cast<double>(r) * fm.height();
        for (std::size_t idx : rows[r]) {
            l.legend[idx].rect.moveTopLeft(QPointF(x, y));
            x += l.legend[idx].rect.width() + kLegendEntryGap;
        }
    }
    return boxHeight;
}

// The box in the room the flat plot takes, with ticks as dense as its drawn
// front edges allow.
void LayoutBox(const ChartModel& model, const QFontMetricsF& yLabelFm, const QFontMetricsF& xLabelFm,
               ChartPaintLayout& l) {
    // Needs the ranges, the flat plot's rectangle and yLabelHeight already set.
    l.view3D = true;
    const double depth = l.geometry.chart.width() * model.depthPercent() / 100.0;
    l.box = BoxProjection::Fitted(depth, {model.elevation(), model.rotation()}, !model.orthogonal(),
                                  l.geometry.plot);
    const BoxSize& b = l.box.box();
    // Box heights count upwards from the floor, so the lower limit maps to 0 here, unlike in the
    // flat projection.
    l.boxX = ScaleMap(l.xRange.lower, l.xRange.upper, 0, b.width);
    l.boxY = ScaleMap(l.yRange.lower, l.yRange.upper, 0, b.height);
    // The front bottom left corner, where both drawn axes start. Their projected lengths, not the
    // box's own sizes, decide how many labels have room.
    const QPointF origin = l.box.map({0, 0, 0});
    const QLineF bottomEdge(origin, l.box.map({b.width, 0, 0}));
    const QLineF leftEdge(origin, l.box.map({0, b.height, 0}));
    l.xTicks = MakeXTicks(l.xRange, bottomEdge.length(), xLabelFm);
    l.yTicks = MakeTicks(l.yRange, static_cast<int>(leftEdge.length() / (l.yLabelHeight * kYSpacingLines)),
                         yLabelFm);
}

}  // namespace

ChartPaintLayout ComputeLayout(const ChartModel& model, const QRectF& target, const QPaintDevice* device) {
    ChartPaintLayout l;
    const QRectF chart = target.normalized();
    l.geometry.chart = chart;
    l.xRange = DrawableRange(model.bottomAxis().minimum(), model.bottomAxis().maximum());
    l.yRange = DrawableRange(model.leftAxis().minimum(), model.leftAxis().maximum());

    const QFontMetricsF titleFm = Metrics(model.titleStyle().font, device);
    const QFontMetricsF xLabelFm = Metrics(model.bottomAxis().labelsStyle().font, device);
    const QFontMetricsF yLabelFm = Metrics(model.leftAxis().labelsStyle().font, device);
    const QFontMetricsF xTitleFm = Metrics(model.bottomAxis().titleStyle().font, device);
    const QFontMetricsF yTitleFm = Metrics(model.leftAxis().titleStyle().font, device);
    const QFontMetricsF legendFm = Metrics(model.legendStyle().font, device);

    // Vertical: title lines, plot, bottom labels, bottom title, legend.
    l.titleTop = chart.top() + kMargin;
    l.titleLineHeight = titleFm.height();
    double top = l.titleTop;
    // Once one line is visible, blank lines take their height too.
    if (HasVisibleText(model.titleLines()))
        top += static_cast<double>(model.titleLines().size()) * l.titleLineHeight + kBlockGap;

    l.yLabelHeight = yLabelFm.height();
    // The top and bottom left-axis labels are centred on the plot's edges.
    const double yLabelHalf = std::ceil(l.yLabelHeight / 2);
    const double plotTop = std::round(top + yLabelHalf);

    double bottom = chart.bottom() - kMargin;
    const double legendHeight = LayoutLegend(model, chart, legendFm, l);
    if (legendHeight > 0) bottom -= legendHeight + kBlockGap;
    l.bottomTitleHeight = model.bottomAxis().title().trimmed().isEmpty() ? 0 : xTitleFm.height();
    bottom -= l.bottomTitleHeight;
    l.bottomTitleTop = bottom;
    if (l.bottomTitleHeight > 0) bottom -= kLabelGap;
    l.xLabelHeight = xLabelFm.height();
    bottom -= l.xLabelHeight;
    // Clears the ticks, and also the lower half of the lowest left-axis label, which hangs below
    // the plot's edge.
    const double belowPlot = std::max(kTickLength + kLabelGap, yLabelHalf + 1);
    // Keeps the plot at least one unit high when the chart is too small for everything around it.
    const double plotBottom = std::round(std::max(plotTop + 1, bottom - belowPlot));
    l.xLabelTop = plotBottom + belowPlot;

    // Left axis ticks only depend on the plot's height.
    const double plotHeight = plotBottom - plotTop;
    // A height of 300 with labels 16 high gives 300 / 24, so at most 12 intervals.
    const int yIntervals = static_cast<int>(plotHeight / (l.yLabelHeight * kYSpacingLines));
    l.yTicks = MakeTicks(l.yRange, yIntervals, yLabelFm);

    // Horizontal: left title (turned), left labels, plot; the outer bottom
    // labels are centred on their ticks and must stay inside the chart.
    double left = chart.left() + kMargin;
    // The title is turned, so its line height is the width it takes.
    l.leftTitleWidth = model.leftAxis().title().trimmed().isEmpty() ? 0 : yTitleFm.height();
    l.leftTitleCentreX = left + l.leftTitleWidth / 2;
    if (l.leftTitleWidth > 0) left += l.leftTitleWidth + kBlockGap;
    l.yLabelRight = std::ceil(left + l.yTicks.widest);
    const double plotLeftForLabels = l.yLabelRight + kLabelGap + kTickLength;

    double firstHalf = 0, lastHalf = 0;
    double plotLeft = 0, plotRight = 0;
    // The outer labels' widths depend on the ticks, the ticks on the plot's width, and that width
    // on the room kept for the outer labels. The halves only grow from pass to pass, so the edges
    // cannot swing back and forth.
    for (int pass = 0; pass < 3; ++pass) {
        plotLeft = std::round(std::max(plotLeftForLabels, chart.left() + kMargin + firstHalf));
        plotRight = std::round(chart.right() - kMargin - std::max(lastHalf, 2 * kMargin));
        plotRight = std::max(plotRight, plotLeft + 1);
        l.xTicks = MakeXTicks(l.xRange, plotRight - plotLeft, xLabelFm);
        const double newFirst = l.xTicks.widths.empty() ? 0 : std::ceil(l.xTicks.widths.front() / 2);
        const double newLast = l.xTicks.widths.empty() ? 0 : std::ceil(l.xTicks.widths.back() / 2);
        // The room kept already suffices, so the edges and ticks of this pass belong together.
        if (newFirst <= firstHalf && newLast <= lastHalf) break;
        firstHalf = std::max(firstHalf, newFirst);
        lastHalf = std::max(lastHalf, newLast);
    }

    l.geometry.plot = QRectF(QPointF(plotLeft, plotTop), QPointF(plotRight, plotBottom));
    // Device y grows downwards, hence the lower limit at plotBottom.
    l.geometry.projection = Projection(ScaleMap(l.xRange.lower, l.xRange.upper, plotLeft, plotRight),
                                       ScaleMap(l.yRange.lower, l.yRange.upper, plotBottom, plotTop));
    if (model.view3D()) LayoutBox(model, yLabelFm, xLabelFm, l);
    return l;
}

// Runs the full layout, so the geometry matches what ComputeLayout gives for the same arguments.
ChartLayout LayoutChart(const ChartModel& model, const QRectF& target, const QPaintDevice* device) {
    return ComputeLayout(model, target, device).geometry;
}

}  // namespace zorvell::chart
