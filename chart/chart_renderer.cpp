#include "chart/chart_renderer.h"

#include "chart/scale_engine.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorvell::chart {

namespace {

constexpr double kMargin = 4;         // chart edge to anything drawn
constexpr double kTickLength = 4;     // ticks point outwards from the plot
constexpr double kLabelGap = 2;       // tick to label, label to axis title
constexpr double kBlockGap = 4;       // between title, plot block and legend
constexpr double kMarkerHalf = 3;     // point markers are 7 × 7
constexpr double kMinXSpacing = 36;   // least distance of bottom-axis ticks
constexpr double kXLabelGap = 12;     // least free space between bottom labels
constexpr double kYSpacingLines = 1.5;  // least distance of left-axis ticks, in label heights
constexpr double kLegendPadding = 3;   // legend frame to entries, above and below
constexpr double kLegendPaddingX = 6;  // and at the sides
constexpr double kLegendSymbol = 16;
constexpr double kLegendEntryGap = 12;

QFontMetricsF Metrics(const QFont& font, const QPaintDevice* device) {
    return device != nullptr ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

struct AxisTicks {
    ScaleDiv div;
    QStringList labels;
    std::vector<double> widths;
    double widest = 0;
};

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
    int n = std::max(1, static_cast<int>(length / kMinXSpacing));
    AxisTicks t = MakeTicks(range, n, fm);
    const long double width = range.upper - range.lower;
    for (int pass = 0; pass < 12 && n > 1; ++pass) {
        const double spacing = static_cast<double>(length * (t.div.step / width));
        if (t.div.ticks.size() <= 1 || spacing >= t.widest + kXLabelGap) break;
        const int fit = static_cast<int>(length / (t.widest + kXLabelGap));
        n = std::max(1, std::min(n - 1, fit));
        t = MakeTicks(range, n, fm);
    }
    return t;
}

struct LegendEntry {
    const Series* series;
    QString text;
    QRectF rect;  // symbol and text
};

// Everything RenderChart needs to place; computed the same way for painting
// and for the widget's mouse handling.
struct FullLayout {
    ChartLayout pub;
    ScaleRange xRange, yRange;
    AxisTicks xTicks, yTicks;
    double titleTop = 0, titleLineHeight = 0;
    double xLabelTop = 0, xLabelHeight = 0;
    double bottomTitleTop = 0, bottomTitleHeight = 0;
    double leftTitleCentreX = 0, leftTitleWidth = 0;
    double yLabelRight = 0, yLabelHeight = 0;
    QRectF legendBox;
    std::vector<LegendEntry> legend;
    double legendLineHeight = 0;
};

bool HasText(const QStringList& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const QString& s) { return !s.trimmed().isEmpty(); });
}

// Lays the legend entries out in rows centred at the bottom; returns the box height.
double LayoutLegend(const ChartModel& model, const QRectF& chart, const QFontMetricsF& fm, FullLayout& l) {
    l.legend.clear();
    l.legendLineHeight = fm.height();
    if (model.seriesCount() == 0) return 0;
    const double maxRow = std::max(1.0, chart.width() - 2 * kMargin - 2 * kLegendPaddingX);
    std::vector<std::vector<std::size_t>> rows(1);
    std::vector<double> rowWidths(1, 0.0);
    for (int i = 0; i < model.seriesCount(); ++i) {
        const Series& s = model.series(i);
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
    const double boxWidth = std::min(chart.width() - 2 * kMargin,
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

FullLayout ComputeLayout(const ChartModel& model, const QRectF& target, const QPaintDevice* device) {
    FullLayout l;
    const QRectF chart = target.normalized();
    l.pub.chart = chart;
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
    if (HasText(model.titleLines())) top += static_cast<double>(model.titleLines().size()) * l.titleLineHeight + kBlockGap;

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
    const double belowPlot = std::max(kTickLength + kLabelGap, yLabelHalf + 1);
    const double plotBottom = std::round(std::max(plotTop + 1, bottom - belowPlot));
    l.xLabelTop = plotBottom + belowPlot;

    // Left axis ticks only depend on the plot's height.
    const double plotHeight = plotBottom - plotTop;
    const int yIntervals = static_cast<int>(plotHeight / (l.yLabelHeight * kYSpacingLines));
    l.yTicks = MakeTicks(l.yRange, yIntervals, yLabelFm);

    // Horizontal: left title (turned), left labels, plot; the outer bottom
    // labels are centred on their ticks and must stay inside the chart.
    double left = chart.left() + kMargin;
    l.leftTitleWidth = model.leftAxis().title().trimmed().isEmpty() ? 0 : yTitleFm.height();
    l.leftTitleCentreX = left + l.leftTitleWidth / 2;
    if (l.leftTitleWidth > 0) left += l.leftTitleWidth + kBlockGap;
    l.yLabelRight = std::ceil(left + l.yTicks.widest);
    const double plotLeftForLabels = l.yLabelRight + kLabelGap + kTickLength;

    double firstHalf = 0, lastHalf = 0;
    double plotLeft = 0, plotRight = 0;
    for (int pass = 0; pass < 3; ++pass) {
        plotLeft = std::round(std::max(plotLeftForLabels, chart.left() + kMargin + firstHalf));
        plotRight = std::round(chart.right() - kMargin - std::max(lastHalf, 2 * kMargin));
        plotRight = std::max(plotRight, plotLeft + 1);
        l.xTicks = MakeXTicks(l.xRange, plotRight - plotLeft, xLabelFm);
        const double newFirst = l.xTicks.widths.empty() ? 0 : std::ceil(l.xTicks.widths.front() / 2);
        const double newLast = l.xTicks.widths.empty() ? 0 : std::ceil(l.xTicks.widths.back() / 2);
        if (newFirst <= firstHalf && newLast <= lastHalf) break;
        firstHalf = std::max(firstHalf, newFirst);
        lastHalf = std::max(lastHalf, newLast);
    }

    l.pub.plot = QRectF(QPointF(plotLeft, plotTop), QPointF(plotRight, plotBottom));
    l.pub.projection = Projection(ScaleMap(l.xRange.lower, l.xRange.upper, plotLeft, plotRight),
                                  ScaleMap(l.yRange.lower, l.yRange.upper, plotBottom, plotTop));
    return l;
}

bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Cuts segment a-b to the rectangle (Liang-Barsky); false when nothing is left.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    const QPointF a0 = a;
    if (t1 < 1) b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    if (t0 > 0) a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    return true;
}

void DrawLineSeries(QPainter& painter, const Series& series, const Projection& projection, const QRectF& plot) {
    const std::vector<QPointF>& points = series.points();
    const QRectF bounds = plot.adjusted(-2, -2, 2, 2);
    QPen pen(ToQColor(series.colour()), 1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPolygonF run;
    run.reserve(static_cast<qsizetype>(points.size()));
    auto flush = [&] {
        if (run.size() >= 2) painter.drawPolyline(run);
        run.clear();
    };
    bool havePrev = false;
    QPointF prev;
    for (const QPointF& v : points) {
        // A point that is not a number breaks the line rather than joining across it.
        if (!Finite(v)) {
            flush();
            havePrev = false;
            continue;
        }
        const QPointF cur = projection.map(v.x(), v.y());
        if (havePrev) {
            QPointF a = prev, b = cur;
            if (!ClipSegment(a, b, bounds)) {
                flush();
            } else {
                if (run.isEmpty() || run.back() != a) {
                    flush();
                    run.push_back(a);
                }
                run.push_back(b);
                if (b != cur) flush();
            }
        }
        prev = cur;
        havePrev = true;
    }
    flush();
}

void DrawPointSeries(QPainter& painter, const Series& series, const Projection& projection, const QRectF& plot) {
    const std::vector<QPointF>& points = series.points();
    const QRectF bounds = plot.adjusted(-kMarkerHalf - 1, -kMarkerHalf - 1, kMarkerHalf + 1, kMarkerHalf + 1);
    std::vector<QRectF> rects;
    rects.reserve(points.size());
    for (const QPointF& v : points) {
        if (!Finite(v)) continue;
        const QPointF c = projection.map(v.x(), v.y());
        if (!bounds.contains(c)) continue;
        // Whole pixels keep every marker the same size.
        rects.emplace_back(std::round(c.x()) - kMarkerHalf, std::round(c.y()) - kMarkerHalf,
                           2 * kMarkerHalf, 2 * kMarkerHalf);
    }
    const QColor colour = ToQColor(series.colour());
    painter.setPen(QPen(colour.darker(170), 1));
    painter.setBrush(colour);
    painter.drawRects(rects.data(), static_cast<int>(rects.size()));
}

void DrawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const TextStyle& style) {
    painter.setFont(style.font);
    painter.setPen(ToQColor(style.colour));
    painter.drawText(rect, flags | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void DrawAxes(QPainter& painter, const ChartModel& model, const FullLayout& l) {
    const QRectF& plot = l.pub.plot;
    const Projection& proj = l.pub.projection;
    const QColor axisColour(Qt::black);
    const QPen gridPen(QColor(128, 128, 128), 1, Qt::DotLine);
    const QPen axisPen(axisColour, 1);

    // Grid lines at the inner ticks, under the series.
    painter.setPen(gridPen);
    std::vector<QLineF> grid;
    for (long double v : l.xTicks.div.ticks) {
        const double x = std::round(proj.map(v, l.yRange.lower).x());
        if (x > plot.left() + 0.5 && x < plot.right() - 0.5) grid.emplace_back(x, plot.top(), x, plot.bottom());
    }
    for (long double v : l.yTicks.div.ticks) {
        const double y = std::round(proj.map(l.xRange.lower, v).y());
        if (y > plot.top() + 0.5 && y < plot.bottom() - 0.5) grid.emplace_back(plot.left(), y, plot.right(), y);
    }
    painter.drawLines(grid.data(), static_cast<int>(grid.size()));

    // Ticks and labels.
    std::vector<QLineF> ticks;
    const TextStyle xStyle = model.bottomAxis().labelsStyle();
    const TextStyle yStyle = model.leftAxis().labelsStyle();
    const QRectF chartInside = l.pub.chart.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    for (std::size_t i = 0; i < l.xTicks.div.ticks.size(); ++i) {
        const double x = std::round(proj.map(l.xTicks.div.ticks[i], l.yRange.lower).x());
        ticks.emplace_back(x, plot.bottom(), x, plot.bottom() + kTickLength);
        const double w = l.xTicks.widths[i];
        // Kept inside the chart even if the layout could not make room.
        const double labelLeft = std::clamp(x - w / 2, chartInside.left(), std::max(chartInside.left(), chartInside.right() - w));
        DrawText(painter, QRectF(labelLeft, l.xLabelTop, w, l.xLabelHeight), Qt::AlignHCenter | Qt::AlignTop,
                 l.xTicks.labels[static_cast<qsizetype>(i)], xStyle);
    }
    for (std::size_t i = 0; i < l.yTicks.div.ticks.size(); ++i) {
        const double y = std::round(proj.map(l.xRange.lower, l.yTicks.div.ticks[i]).y());
        ticks.emplace_back(plot.left() - kTickLength, y, plot.left(), y);
        const double w = l.yTicks.widths[i];
        DrawText(painter, QRectF(l.yLabelRight - w, y - l.yLabelHeight / 2, w, l.yLabelHeight),
                 Qt::AlignRight | Qt::AlignVCenter, l.yTicks.labels[static_cast<qsizetype>(i)], yStyle);
    }
    painter.setPen(axisPen);
    painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));

    // Axis titles.
    const Axis& bottom = model.bottomAxis();
    if (l.bottomTitleHeight > 0) {
        DrawText(painter, QRectF(plot.left(), l.bottomTitleTop, plot.width(), l.bottomTitleHeight),
                 Qt::AlignHCenter | Qt::AlignTop, bottom.title(), bottom.titleStyle());
    }
    const Axis& leftAxis = model.leftAxis();
    if (l.leftTitleWidth > 0) {
        painter.save();
        painter.translate(l.leftTitleCentreX, plot.center().y());
        painter.rotate(-90);
        DrawText(painter, QRectF(-plot.height() / 2, -l.leftTitleWidth / 2, plot.height(), l.leftTitleWidth),
                 Qt::AlignCenter, leftAxis.title(), leftAxis.titleStyle());
        painter.restore();
    }
}

void DrawLegend(QPainter& painter, const ChartModel& model, const FullLayout& l) {
    if (l.legend.empty()) return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(l.legendBox);
    const TextStyle style = model.legendStyle();
    for (const LegendEntry& e : l.legend) {
        const QColor colour = ToQColor(e.series->colour());
        const double cy = std::round(e.rect.center().y());
        const double sx = e.rect.left();
        if (e.series->kind() == Series::Kind::Line) {
            painter.setPen(QPen(colour, 1));
            painter.drawLine(QLineF(sx, cy, sx + kLegendSymbol, cy));
        } else {
            painter.setPen(QPen(colour.darker(170), 1));
            painter.setBrush(colour);
            const double cx = std::round(sx + kLegendSymbol / 2);
            painter.drawRect(QRectF(cx - kMarkerHalf, cy - kMarkerHalf, 2 * kMarkerHalf, 2 * kMarkerHalf));
        }
        const QRectF textRect(sx + kLegendSymbol + kLabelGap * 2, e.rect.top(),
                              e.rect.width() - kLegendSymbol - kLabelGap * 2, e.rect.height());
        DrawText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, e.text, style);
    }
}

}  // namespace

ChartLayout LayoutChart(const ChartModel& model, const QRectF& target, const QPaintDevice* device) {
    return ComputeLayout(model, target, device).pub;
}

void RenderChart(const ChartModel& model, QPainter& painter, const QRectF& target) {
    const FullLayout l = ComputeLayout(model, target, painter.device());
    const QRectF& chart = l.pub.chart;
    const QRectF& plot = l.pub.plot;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(chart, Qt::IntersectClip);

    // Background: start colour at the bottom, end colour at the top.
    if (model.gradientVisible()) {
        QLinearGradient gradient(chart.bottomLeft(), chart.topLeft());
        gradient.setColorAt(0, ToQColor(model.gradientStartColour()));
        gradient.setColorAt(1, ToQColor(model.gradientEndColour()));
        painter.fillRect(chart, gradient);
    } else {
        painter.fillRect(chart, ToQColor(model.backgroundColour()));
    }

    // Title lines, centred.
    if (HasText(model.titleLines())) {
        const TextStyle style = model.titleStyle();
        double y = l.titleTop;
        for (const QString& line : model.titleLines()) {
            DrawText(painter, QRectF(chart.left() + kMargin, y, chart.width() - 2 * kMargin, l.titleLineHeight),
                     Qt::AlignHCenter | Qt::AlignTop, line, style);
            y += l.titleLineHeight;
        }
    }

    painter.fillRect(plot, ToQColor(model.backWallColour()));
    DrawAxes(painter, model, l);

    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    for (int i = 0; i < model.seriesCount(); ++i) {
        const Series& s = model.series(i);
        if (s.kind() == Series::Kind::Line) DrawLineSeries(painter, s, l.pub.projection, plot);
        else DrawPointSeries(painter, s, l.pub.projection, plot);
    }
    painter.restore();

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    DrawLegend(painter, model, l);
    painter.restore();
}

void RenderChartScaled(const ChartModel& model, QPainter& painter, const QRectF& target, const QSizeF& layoutSize) {
    if (layoutSize.isEmpty() || target.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / layoutSize.width(), target.height() / layoutSize.height());
    RenderChart(model, painter, QRectF(QPointF(0, 0), layoutSize));
    painter.restore();
}

}  // namespace zorvell::chart
