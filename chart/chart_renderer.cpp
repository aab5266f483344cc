/*
 * Paints a chart model into a rectangle, from back to front. RenderChart() has ComputeLayout()
 * place everything, then draws background and titles, either the three-dimensional box or the flat
 * plot, and finally axis titles and legend. The flat series helpers map axis values to device
 * points through the layout's projection and cut them slightly outside the plot, while a painter
 * clip trims the rest at its edge. Helpers leave their pen and brush behind, so each drawing step
 * sets its own. RenderChartScaled() wraps the same drawing in a transform.
 */
#include "chart/chart_renderer.h"

#include "chart/box_renderer.h"
#include "chart/chart_paint.h"
#include "chart/clipping.h"

#include <QLinearGradient>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorvell::chart {

namespace {

// Rejects infinities as well as NaN, in either coordinate. It serves for axis values and for
// mapped device points alike.
bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

QPen SeriesPen(const QColor& colour, Series::LineStyle style) {
    QPen pen(colour, 1);
    if (style == Series::LineStyle::Dashed) pen.setStyle(Qt::DashLine);
    return pen;
}

// The polyline through `points` (axis values), cut to the plot.
void StrokeClipped(QPainter& painter, const std::vector<QPointF>& points, const Projection& projection,
                   const QRectF& plot, const QPen& pen) {
    // Two units wider than the plot, so that the ends made by cutting fall outside the plot's clip
    // and a line appears to run on through the edge.
    const QRectF bounds = plot.adjusted(-2, -2, 2, 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPolygonF run;
    run.reserve(static_cast<qsizetype>(points.size()));
    auto flush = [&] {
        // A run of one point has no segment, so a lone finite point between two breaks leaves no
        // mark.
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
            // The segment is cut on copies, because the next one must start from the true point
            // and not from where this one met the bounds.
            QPointF a = prev, b = cur;
            if (!ClipSegment(a, b, bounds)) {
                flush();
            } else {
                // A run continues only where the last segment ended. With bounds ending at x = 100
                // and points at 50, 150 and 80 on one height, the first segment is cut to 50–100
                // and drawn, as its end moved; the second comes back as 100–80 and opens a new
                // run. The polyline thus never joins an exit to a different point of entry.
                if (run.isEmpty() || run.back() != a) {
                    flush();
                    run.push_back(a);
                }
                run.push_back(b);
                if (b != cur) flush();
            }
        }
        // Also done when the segment lay wholly outside, so that a line coming back into the plot
        // enters at the right slope.
        prev = cur;
        havePrev = true;
    }
    flush();
}

void DrawLineSeries(QPainter& painter, const Series& series, const Projection& projection,
                    const QRectF& plot) {
    StrokeClipped(painter, series.points(), projection, plot,
                  SeriesPen(ToQColor(series.colour()), series.lineStyle()));
}

// A band's fill and its limits' lines: translucent in the series' colour.
constexpr int kBandFillAlpha = 56;
// Out of 255: the limits are about 59 % opaque against 22 % for the fill, so they stand out from
// the area they enclose.
constexpr int kBandLimitAlpha = 150;

QColor WithAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

void DrawBandSeries(QPainter& painter, const Series& series, const Projection& projection,
                    const QRectF& plot) {
    const std::vector<BandPoint>& samples = series.bandPoints();
    const QColor colour = ToQColor(series.colour());
    const QRectF bounds = plot.adjusted(-2, -2, 2, 2);
    // The area, one run of samples with both limits at a time: the lower
    // limit forwards, the upper one back.
    std::vector<QPointF> lows, highs;
    lows.reserve(samples.size());
    highs.reserve(samples.size());
    painter.setPen(Qt::NoPen);
    painter.setBrush(WithAlpha(colour, kBandFillAlpha));
    auto flush = [&] {
        // One sample would give only two corners and no area. For lows (10,80), (20,80) and highs
        // (10,40), (20,40) the outline runs (10,80), (20,80), (20,40), (10,40); appending the
        // highs forwards instead would make it cross itself.
        if (lows.size() >= 2) {
            QPolygonF area(lows.begin(), lows.end());
            area.append(QPolygonF(highs.rbegin(), highs.rend()));
            const QPolygonF inside = ClipPolygon(area, bounds);
            if (inside.size() >= 3) painter.drawPolygon(inside);
        }
        lows.clear();
        highs.clear();
    };
    // Kept in axis values, since StrokeClipped() does the mapping, and filled from every sample,
    // even those that break the fill. Each limit then breaks on its own: a sample whose low alone
    // is NaN interrupts the lower line while the upper one runs on.
    std::vector<QPointF> lowLine, highLine;
    lowLine.reserve(samples.size());
    highLine.reserve(samples.size());
    for (const BandPoint& b : samples) {
        lowLine.emplace_back(b.x, b.low);
        highLine.emplace_back(b.x, b.high);
        // Limits that are not numbers, or so far out that the plot's
        // coordinates overflow, break the fill.
        const QPointF low = projection.map(b.x, b.low), high = projection.map(b.x, b.high);
        if (!Finite(QPointF(b.x, b.low)) || !Finite(QPointF(b.x, b.high)) || !Finite(low) || !Finite(high)) {
            flush();
            continue;
        }
        lows.push_back(low);
        highs.push_back(high);
    }
    // No breaking sample follows the last run, so it has to be drawn here.
    flush();
    const QPen limitPen = SeriesPen(WithAlpha(colour, kBandLimitAlpha), series.lineStyle());
    StrokeClipped(painter, lowLine, projection, plot, limitPen);
    StrokeClipped(painter, highLine, projection, plot, limitPen);
}

void DrawPointSeries(QPainter& painter, const Series& series, const Projection& projection,
                     const QRectF& plot) {
    const std::vector<QPointF>& points = series.points();
    // Markers are kept or dropped by their centre, with room for one just outside the plot whose
    // edge still reaches in. With the plot's left edge at 50 the limit is 46: a centre at 47 is
    // kept and the clip trims it, one at 45 is dropped.
    const QRectF bounds = plot.adjusted(-kMarkerHalf - 1, -kMarkerHalf - 1, kMarkerHalf + 1, kMarkerHalf + 1);
    std::vector<QRectF> rects;
    rects.reserve(points.size());
    for (const QPointF& v : points) {
        if (!Finite(v)) continue;
        const QPointF c = projection.map(v.x(), v.y());
        if (!bounds.contains(c)) continue;
        // Whole pixels keep every marker the same size.
        rects.emplace_back(std::round(c.x()) - kMarkerHalf, std::round(c.y()) - kMarkerHalf, 2 * kMarkerHalf,
                           2 * kMarkerHalf);
    }
    const QColor colour = ToQColor(series.colour());
    painter.setPen(QPen(colour.darker(170), 1));
    painter.setBrush(colour);
    painter.drawRects(rects.data(), static_cast<int>(rects.size()));
}

void DrawAxes(QPainter& painter, const ChartModel& model, const ChartPaintLayout& l) {
    const QRectF& plot = l.geometry.plot;
    const Projection& proj = l.geometry.projection;
    const QPen gridPen = GridPen();
    const QPen axisPen = AxisPen();

    // Grid lines at the inner ticks, under the series.
    painter.setPen(gridPen);
    std::vector<QLineF> grid;
    for (long double v : l.xTicks.div.ticks) {
        // Only the x of the mapped point is used, so any y value would do. The tick marks below
        // round the same way, which keeps grid line and tick on one pixel column.
        const double x = std::round(proj.map(v, l.yRange.lower).x());
        // Ticks on the plot's border get no grid line, as the frame is drawn there.
        if (x > plot.left() + 0.5 && x < plot.right() - 0.5)
            grid.emplace_back(x, plot.top(), x, plot.bottom());
    }
    for (long double v : l.yTicks.div.ticks) {
        const double y = std::round(proj.map(l.xRange.lower, v).y());
        if (y > plot.top() + 0.5 && y < plot.bottom() - 0.5)
            grid.emplace_back(plot.left(), y, plot.right(), y);
    }
    painter.drawLines(grid.data(), static_cast<int>(grid.size()));

    // Ticks and labels.
    std::vector<QLineF> ticks;
    const TextStyle xStyle = model.bottomAxis().labelsStyle();
    const TextStyle yStyle = model.leftAxis().labelsStyle();
    const QRectF chartInside = l.geometry.chart.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    for (std::size_t i = 0; i < l.xTicks.div.ticks.size(); ++i) {
        const double x = std::round(proj.map(l.xTicks.div.ticks[i], l.yRange.lower).x());
        ticks.emplace_back(x, plot.bottom(), x, plot.bottom() + kTickLength);
        // With the inside of the chart from 4 to 396 and a label 40 wide, a tick at 390 would
        // start its label at 370; it is moved to 356. The inner max() keeps the upper bound from
        // dropping below the lower one when a label is wider than the chart, which std::clamp()
        // does not allow.
        const double w = l.xTicks.widths[i];
        // Kept inside the chart even if the layout could not make room.
        const double labelLeft =
            std::clamp(x - w / 2, chartInside.left(), std::max(chartInside.left(), chartInside.right() - w));
        DrawChartText(painter, QRectF(labelLeft, l.xLabelTop, w, l.xLabelHeight),
                      Qt::AlignHCenter | Qt::AlignTop, l.xTicks.labels[static_cast<qsizetype>(i)], xStyle);
    }
    for (std::size_t i = 0; i < l.yTicks.div.ticks.size(); ++i) {
        const double y = std::round(proj.map(l.xRange.lower, l.yTicks.div.ticks[i]).y());
        ticks.emplace_back(plot.left() - kTickLength, y, plot.left(), y);
        const double w = l.yTicks.widths[i];
        DrawChartText(painter, QRectF(l.yLabelRight - w, y - l.yLabelHeight / 2, w, l.yLabelHeight),
                      Qt::AlignRight | Qt::AlignVCenter, l.yTicks.labels[static_cast<qsizetype>(i)], yStyle);
    }
    // Set only now because DrawChartText() changes the pen for each label; that is also why the
    // tick lines are collected first.
    painter.setPen(axisPen);
    painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));
}

// Below the bottom labels, and turned left of the left labels: the same for
// the flat chart and the box.
void DrawAxisTitles(QPainter& painter, const ChartModel& model, const ChartPaintLayout& l) {
    const QRectF& plot = l.geometry.plot;
    const Axis& bottom = model.bottomAxis();
    if (l.bottomTitleHeight > 0) {
        DrawChartText(painter, QRectF(plot.left(), l.bottomTitleTop, plot.width(), l.bottomTitleHeight),
                      Qt::AlignHCenter | Qt::AlignTop, bottom.title(), bottom.titleStyle());
    }
    const Axis& leftAxis = model.leftAxis();
    if (l.leftTitleWidth > 0) {
        // Moving the origin to the title's centre before turning lets the rectangle be centred on
        // zero. After the turn its width runs along the plot's height: a plot 300 high and a title
        // 16 wide give (-150, -8, 300, 16). restore() undoes the transform for what is drawn next.
        painter.save();
        painter.translate(l.leftTitleCentreX, plot.center().y());
        painter.rotate(-90);
        DrawChartText(painter,
                      QRectF(-plot.height() / 2, -l.leftTitleWidth / 2, plot.height(), l.leftTitleWidth),
                      Qt::AlignCenter, leftAxis.title(), leftAxis.titleStyle());
        painter.restore();
    }
}

void DrawLegend(QPainter& painter, const ChartModel& model, const ChartPaintLayout& l) {
    if (l.legend.empty()) return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(l.legendBox);
    const TextStyle style = model.legendStyle();
    for (const LegendEntry& e : l.legend) {
        const QColor colour = ToQColor(e.series->colour());
        // A whole coordinate keeps the symbols, drawn without antialiasing, the same from one
        // entry to the next.
        const double cy = std::round(e.rect.center().y());
        const double sx = e.rect.left();
        if (e.series->kind() == Series::Kind::Line) {
            painter.setPen(SeriesPen(colour, e.series->lineStyle()));
            painter.drawLine(QLineF(sx, cy, sx + kLegendSymbol, cy));
        } else if (e.series->kind() == Series::Kind::Band) {
            const QRectF swatch(sx, cy - kMarkerHalf, kLegendSymbol, 2 * kMarkerHalf);
            painter.fillRect(swatch, WithAlpha(colour, kBandFillAlpha));
            painter.setPen(SeriesPen(WithAlpha(colour, kBandLimitAlpha), e.series->lineStyle()));
            painter.drawLine(QLineF(swatch.topLeft(), swatch.topRight()));
            painter.drawLine(QLineF(swatch.bottomLeft(), swatch.bottomRight()));
        } else {
            painter.setPen(QPen(colour.darker(170), 1));
            painter.setBrush(colour);
            const double cx = std::round(sx + kLegendSymbol / 2);
            painter.drawRect(QRectF(cx - kMarkerHalf, cy - kMarkerHalf, 2 * kMarkerHalf, 2 * kMarkerHalf));
        }
        // The text starts 16 + 2 × 2 = 20 units into the entry, and the width shrinks by the same
        // 20 so that it ends at the entry's right edge.
        const QRectF textRect(sx + kLegendSymbol + kLabelGap * 2, e.rect.top(),
                              e.rect.width() - kLegendSymbol - kLabelGap * 2, e.rect.height());
        DrawChartText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, e.text, style);
    }
}

}  // namespace

void RenderChart(const ChartModel& model, QPainter& painter, const QRectF& target) {
    // The painter's own device is passed on so that text is measured with the metrics it will be
    // drawn with, on paper as on screen.
    const ChartPaintLayout l = ComputeLayout(model, target, painter.device());
    const QRectF& chart = l.geometry.chart;
    const QRectF& plot = l.geometry.plot;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Intersecting narrows a clip the caller may have set instead of replacing it; the closing
    // restore() brings that one back.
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
    if (HasVisibleText(model.titleLines())) {
        const TextStyle style = model.titleStyle();
        double y = l.titleTop;
        for (const QString& line : model.titleLines()) {
            DrawChartText(painter,
                          QRectF(chart.left() + kMargin, y, chart.width() - 2 * kMargin, l.titleLineHeight),
                          Qt::AlignHCenter | Qt::AlignTop, line, style);
            // Blank lines advance too, so an empty line between two visible ones stays as a gap.
            y += l.titleLineHeight;
        }
    }

    if (l.view3D) {
        DrawBox(painter, model, l);
    } else {
        painter.fillRect(plot, ToQColor(model.backWallColour()));
        // Drawn before the plot's clip is set, since ticks and labels lie outside the plot, and
        // before the series, which cover the grid.
        DrawAxes(painter, model, l);

        painter.save();
        painter.setClipRect(plot, Qt::IntersectClip);
        // Bands first: their fill would tint the lines and markers above.
        for (int i = 0; i < model.seriesCount(); ++i) {
            const Series& s = model.series(i);
            if (s.kind() == Series::Kind::Band) DrawBandSeries(painter, s, l.geometry.projection, plot);
        }
        // The second pass keeps the order of addition among lines and markers, so a later series
        // covers an earlier one.
        for (int i = 0; i < model.seriesCount(); ++i) {
            const Series& s = model.series(i);
            if (s.kind() == Series::Kind::Band) continue;
            if (s.kind() == Series::Kind::Line)
                DrawLineSeries(painter, s, l.geometry.projection, plot);
            else
                DrawPointSeries(painter, s, l.geometry.projection, plot);
        }
        // Lifts the plot's clip, which would otherwise cut into the frame and hide the axis
        // titles.
        painter.restore();

        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // After the series, so that lines reaching the edge do not paint over the frame.
        painter.drawRect(plot);
    }
    DrawAxisTitles(painter, model, l);

    DrawLegend(painter, model, l);
    painter.restore();
}

void RenderChartScaled(const ChartModel& model, QPainter& painter, const QRectF& target,
                       const QSizeF& layoutSize) {
    // An empty layout size would make the factors below divide by zero.
    if (layoutSize.isEmpty() || target.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    // Follows the translation, so the target's corner stays fixed while the chart grows from it.
    // The two factors are independent: a layout of 800 × 600 in a target of 1600 × 900 is scaled
    // by 2 across and 1.5 down, filling the target without keeping its proportions. Lines and text
    // are scaled along with the positions.
    painter.scale(target.width() / layoutSize.width(), target.height() / layoutSize.height());
    RenderChart(model, painter, QRectF(QPointF(0, 0), layoutSize));
    painter.restore();
}

}  // namespace zorvell::chart
