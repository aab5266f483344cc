#include "chart/box_renderer.h"

#include "chart/chart_paint.h"
#include "chart/clipping.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <latch>
#include <vector>

namespace zorvell::chart {

namespace {

// Shades that tell the sides of a solid apart (QColor::darker/lighter factors).
constexpr int kUndersideShade = 135;
constexpr int kSideShade = 120;
constexpr int kTopShade = 120;
constexpr int kEdgeShade = 170;
const QPen kWallEdgePen(Qt::black, 1);

bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

QPolygonF Face(const BoxProjection& p, std::initializer_list<BoxPoint> corners) {
    QPolygonF face;
    face.reserve(static_cast<qsizetype>(corners.size()));
    for (const BoxPoint& c : corners) face << p.map(c);
    return face;
}

// A chart value in box units; values far off the box are pulled in.
QPointF ToBox(const ChartPaintLayout& l, const QPointF& v) {
    return QPointF(std::clamp(l.boxX.transform(v.x()), -kFarAway, kFarAway),
                   std::clamp(l.boxY.transform(v.y()), -kFarAway, kFarAway));
}

void DrawWalls(QPainter& painter, const ChartModel& model, const ChartPaintLayout& l) {
    const BoxProjection& p = l.box;
    const double w = p.box().width, h = p.box().height, d = p.box().depth;
    const QPolygonF back = Face(p, {{0, 0, d}, {w, 0, d}, {w, h, d}, {0, h, d}});
    const QPolygonF left = Face(p, {{0, 0, 0}, {0, 0, d}, {0, h, d}, {0, h, 0}});
    const QPolygonF floor = Face(p, {{0, 0, 0}, {w, 0, 0}, {w, 0, d}, {0, 0, d}});
    // Seen from inside, the three never cover each other.
    const std::pair<const QPolygonF*, Colour> walls[] = {
        {&back, model.backWallColour()}, {&left, model.leftWallColour()}, {&floor, model.bottomWallColour()}};
    for (const auto& [face, colour] : walls) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(colour));
        painter.drawPolygon(*face);
    }
    painter.setPen(kWallEdgePen);
    painter.setBrush(Qt::NoBrush);
    for (const auto& [face, colour] : walls) painter.drawPolygon(*face);
}

// Grid lines at the inner ticks: the bottom axis's up the back wall and across
// the floor, the left axis's across the back wall and the left wall.
void DrawGrid(QPainter& painter, const ChartPaintLayout& l) {
    const BoxProjection& p = l.box;
    const double w = p.box().width, h = p.box().height, d = p.box().depth;
    const double inset = 0.5 / p.scale();  // not on the box's edges
    std::vector<QLineF> lines;
    for (long double v : l.xTicks.div.ticks) {
        const double x = l.boxX.transform(v);
        if (!(x > inset && x < w - inset)) continue;
        lines.emplace_back(p.map({x, 0, 0}), p.map({x, 0, d}));
        lines.emplace_back(p.map({x, 0, d}), p.map({x, h, d}));
    }
    for (long double v : l.yTicks.div.ticks) {
        const double y = l.boxY.transform(v);
        if (!(y > inset && y < h - inset)) continue;
        lines.emplace_back(p.map({0, y, 0}), p.map({0, y, d}));
        lines.emplace_back(p.map({0, y, d}), p.map({w, y, d}));
    }
    painter.setPen(GridPen());
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// A line series as a ribbon as deep as its slab: one band per segment,
// cut to the box, the far ones drawn first; its upper side in the series'
// colour, its underside darker, its front and back edges darker still.
void DrawRibbon(QPainter& painter, const Series& series, const ChartPaintLayout& l, const DepthSlab& slab) {
    const BoxProjection& p = l.box;
    const QRectF inside(0, 0, p.box().width, p.box().height);
    struct Band {
        QPolygonF quad;
        bool upper;
        double distance;
    };
    std::vector<Band> bands;
    const std::vector<QPointF>& points = series.points();
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!Finite(points[i - 1]) || !Finite(points[i])) continue;
        QPointF a = ToBox(l, points[i - 1]), b = ToBox(l, points[i]);
        if (!ClipSegment(a, b, inside)) continue;
        const QPolygonF quad = Face(p,
                                    {{a.x(), a.y(), slab.front},
                                     {b.x(), b.y(), slab.front},
                                     {b.x(), b.y(), slab.back},
                                     {a.x(), a.y(), slab.back}});
        const BoxPoint middle{(a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (slab.front + slab.back) / 2};
        // The normal of the band's upper side.
        const bool upper = p.faces(middle, {a.y() - b.y(), b.x() - a.x(), 0});
        bands.push_back({quad, upper, p.toEye(middle).z});
    }
    std::stable_sort(bands.begin(), bands.end(),
                     [](const Band& x, const Band& y) { return x.distance > y.distance; });
    const QColor colour = ToQColor(series.colour());
    const QColor underside = colour.darker(kUndersideShade);
    const QPen edge(colour.darker(kEdgeShade), 1);
    for (const Band& band : bands) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(band.upper ? colour : underside);
        painter.drawPolygon(band.quad);
        painter.setPen(edge);
        painter.drawLine(band.quad[0], band.quad[1]);
        painter.drawLine(band.quad[2], band.quad[3]);
    }
}

struct CubeFace {
    std::array<QPointF, 4> at;
    int shade;
};

// Below this many faces the threads cost more than they save.
constexpr std::size_t kFacesWorthBands = 400;
std::atomic<unsigned> mostBands{8};

// Draws the faces in order into upright bands of an image, each band on a
// thread of its own. A painter on a band draws the pixels the image's
// painter would draw there: the band is the image's own memory seen from a
// whole column on, reaching a few columns into its neighbours so that no
// face meets the band's own edge (where the rasteriser would cut it), and
// clipped to its columns. The picture is the same, in a fraction of the
// time. Only for an image of its own, 32 bits a pixel, painted with a
// whole-pixel offset; false, drawing nothing, for anything else (a widget,
// a printer, an SVG file, a scaled painter), which then draws the faces
// itself.
bool DrawFacesInBands(QPainter& painter, const std::vector<CubeFace>& faces, const QBrush* shades,
                      const QPen& edge) {
    if (faces.size() < kFacesWorthBands) return false;
    const unsigned bands =
        std::min(mostBands.load(),
                 static_cast<unsigned>(std::max(1, QThreadPool::globalInstance()->maxThreadCount())));
    if (bands < 2) return false;
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return false;
    auto* image = static_cast<QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    if (!image->isDetached() || image->depth() != 32 || image->devicePixelRatio() != 1 ||
        transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx()) ||
        transform.dy() != std::round(transform.dy()) || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPointF offset(transform.dx(), transform.dy());
    QRect clip = image->rect();
    if (painter.hasClipping()) clip &= painter.clipBoundingRect().translated(offset).toAlignedRect();

    // The columns each face reaches, with room for the smoothing of its edges.
    std::vector<std::pair<double, double>> columns(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        double low = faces[i].at[0].x(), high = low;
        for (const QPointF& corner : faces[i].at) {
            low = std::min(low, corner.x());
            high = std::max(high, corner.x());
        }
        columns[i] = {low + offset.x() - 2, high + offset.x() + 2};
    }
    // Bands of about as many faces each: the points need not spread evenly.
    std::vector<double> centres(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) centres[i] = (columns[i].first + columns[i].second) / 2;
    std::sort(centres.begin(), centres.end());
    std::vector<int> cuts{clip.left()};
    for (unsigned k = 1; k < bands; ++k) {
        const int cut = static_cast<int>(std::lround(centres[faces.size() * k / bands]));
        if (cut > cuts.back() && cut < clip.right() + 1) cuts.push_back(cut);
    }
    cuts.push_back(clip.right() + 1);

    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    uchar* const bits = image->bits();  // not shared: no copy
    const qsizetype bytesPerLine = image->bytesPerLine();
    constexpr int kReach = 8;  // columns of the neighbours a band's image reaches into
    const auto drawBand = [&](int x0, int x1) {
        const int left = std::max(0, x0 - kReach), right = std::min(image->width(), x1 + kReach);
        QImage band(bits + left * 4, right - left, image->height(), bytesPerLine, image->format());
        QPainter p(&band);
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.setClipRect(QRect(x0 - left, clip.top(), x1 - x0, clip.height()));
        p.translate(offset.x() - left, offset.y());
        p.setPen(edge);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (columns[i].second < x0 || columns[i].first > x1) continue;
            p.setBrush(shades[faces[i].shade]);
            p.drawPolygon(faces[i].at.data(), 4);
        }
    };
    // The pool's threads wait from one picture to the next: none is started
    // for a picture.
    std::latch done(static_cast<std::ptrdiff_t>(cuts.size() - 2));
    for (std::size_t k = 1; k + 1 < cuts.size(); ++k) {
        const int x0 = cuts[k], x1 = cuts[k + 1];
        QThreadPool::globalInstance()->start([&drawBand, &done, x0, x1] {
            drawBand(x0, x1);
            done.count_down();
        });
    }
    drawBand(cuts[0], cuts[1]);
    done.wait();
    return true;
}

// A point series as small cubes in the middle of its slab, as large on the
// device as the flat chart's markers; the far ones drawn first, and of each
// only the sides the eye sees.
void DrawCubes(QPainter& painter, const Series& series, const ChartPaintLayout& l, const DepthSlab& slab) {
    const BoxProjection& p = l.box;
    const double w = p.box().width, h = p.box().height;
    const double half = kMarkerHalf / p.scale();
    const double halfDepth = std::min(half, (slab.back - slab.front) / 2);
    const double z = (slab.front + slab.back) / 2;
    struct Cube {
        QPointF centre;
        double distance;
    };
    std::vector<Cube> cubes;
    cubes.reserve(series.points().size());
    for (const QPointF& v : series.points()) {
        if (!Finite(v)) continue;
        const QPointF c = ToBox(l, v);
        if (c.x() < 0 || c.x() > w || c.y() < 0 || c.y() > h) continue;
        cubes.push_back({c, p.toEye({c.x(), c.y(), z}).z});
    }
    std::stable_sort(cubes.begin(), cubes.end(),
                     [](const Cube& a, const Cube& b) { return a.distance > b.distance; });

    // Front and back, top, underside, the two ends; made once for all cubes.
    enum Shade { Plain, Top, Underside, End };
    const QColor colour = ToQColor(series.colour());
    const QBrush shades[] = {QBrush(colour), QBrush(colour.lighter(kTopShade)),
                             QBrush(colour.darker(kUndersideShade)), QBrush(colour.darker(kSideShade))};

    const QPen edge(colour.darker(kEdgeShade), 1);
    painter.setPen(edge);
    const double z0 = z - halfDepth, z1 = z + halfDepth;
    std::vector<CubeFace> faces;
    faces.reserve(3 * cubes.size());
    for (const Cube& cube : cubes) {
        const double x0 = cube.centre.x() - half, x1 = cube.centre.x() + half;
        const double y0 = cube.centre.y() - half, y1 = cube.centre.y() + half;
        // The corners: bit 0 picks x1, bit 1 y1, bit 2 z1.
        std::array<QPointF, 8> at;
        for (int k = 0; k < 8; ++k) at[k] = p.map({k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0});
        struct Side {
            BoxPoint at, outward;
            int shade;
            std::array<int, 4> corners;
        };
        const Side cubeSides[] = {
            {{x0, cube.centre.y(), z0}, {0, 0, -1}, Plain, {0, 1, 3, 2}},
            {{x0, cube.centre.y(), z1}, {0, 0, 1}, Plain, {4, 5, 7, 6}},
            {{cube.centre.x(), y1, z}, {0, 1, 0}, Top, {2, 3, 7, 6}},
            {{cube.centre.x(), y0, z}, {0, -1, 0}, Underside, {0, 1, 5, 4}},
            {{x1, cube.centre.y(), z}, {1, 0, 0}, End, {1, 3, 7, 5}},
            {{x0, cube.centre.y(), z}, {-1, 0, 0}, End, {0, 2, 6, 4}},
        };
        for (const Side& side : cubeSides) {
            if (!p.faces(side.at, side.outward)) continue;
            faces.push_back(
                {{at[side.corners[0]], at[side.corners[1]], at[side.corners[2]], at[side.corners[3]]},
                 side.shade});
        }
    }
    if (!DrawFacesInBands(painter, faces, shades, edge)) {
        for (const CubeFace& face : faces) {
            painter.setBrush(shades[face.shade]);
            painter.drawPolygon(face.at.data(), 4);
        }
    }
    // The painter is left as drawing the faces one by one leaves it.
    if (!faces.empty()) painter.setBrush(shades[faces.back().shade]);
}

// Ticks on whole pixels come out crisp and all alike.
QPointF Pixel(const QPointF& p) { return QPointF(std::round(p.x()), std::round(p.y())); }

// The axes on the box's front edges, ticks pointing out of the box, labels
// beside them.
void DrawFrontAxes(QPainter& painter, const ChartModel& model, const ChartPaintLayout& l) {
    const BoxProjection& p = l.box;
    const double w = p.box().width, h = p.box().height;
    const QRectF chartInside = l.geometry.chart.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    std::vector<QLineF> lines{{p.map({0, 0, 0}), p.map({w, 0, 0})}, {p.map({0, 0, 0}), p.map({0, h, 0})}};

    const TextStyle xStyle = model.bottomAxis().labelsStyle();
    for (std::size_t i = 0; i < l.xTicks.div.ticks.size(); ++i) {
        const QPointF at = Pixel(p.map({l.boxX.transform(l.xTicks.div.ticks[i]), 0, 0}));
        lines.emplace_back(at, at + QPointF(0, kTickLength));
        const double labelWidth = l.xTicks.widths[i];
        const double left = std::clamp(at.x() - labelWidth / 2, chartInside.left(),
                                       std::max(chartInside.left(), chartInside.right() - labelWidth));
        DrawChartText(painter, QRectF(left, at.y() + kTickLength + kLabelGap, labelWidth, l.xLabelHeight),
                      Qt::AlignHCenter | Qt::AlignTop, l.xTicks.labels[static_cast<qsizetype>(i)], xStyle);
    }
    const TextStyle yStyle = model.leftAxis().labelsStyle();
    for (std::size_t i = 0; i < l.yTicks.div.ticks.size(); ++i) {
        const QPointF at = Pixel(p.map({0, l.boxY.transform(l.yTicks.div.ticks[i]), 0}));
        lines.emplace_back(at - QPointF(kTickLength, 0), at);
        const double labelWidth = l.yTicks.widths[i];
        const double right = std::max(at.x() - kTickLength - kLabelGap, chartInside.left() + labelWidth);
        DrawChartText(painter,
                      QRectF(right - labelWidth, at.y() - l.yLabelHeight / 2, labelWidth, l.yLabelHeight),
                      Qt::AlignRight | Qt::AlignVCenter, l.yTicks.labels[static_cast<qsizetype>(i)], yStyle);
    }
    painter.setPen(AxisPen());
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

}  // namespace

unsigned SetMostCubeThreads(unsigned threads) { return mostBands.exchange(std::max(1u, threads)); }

DepthSlab SlabOf(int series, int seriesCount, double depth) {
    const int n = std::max(seriesCount, 1);
    const int fromFront = n - 1 - std::clamp(series, 0, n - 1);
    return {depth * fromFront / n, depth * (fromFront + 1) / n};
}

void DrawBox(QPainter& painter, const ChartModel& model, const ChartPaintLayout& l) {
    painter.save();
    // Slanted edges look ragged without smoothing.
    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawWalls(painter, model, l);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawGrid(painter, l);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The box has no bands: the other series share its depth.
    std::vector<const Series*> drawn;
    for (int i = 0; i < model.seriesCount(); ++i)
        if (model.series(i).kind() != Series::Kind::Band) drawn.push_back(&model.series(i));
    const int count = static_cast<int>(drawn.size());
    for (int i = 0; i < count; ++i) {
        const Series& s = *drawn[static_cast<std::size_t>(i)];
        const DepthSlab slab = SlabOf(i, count, l.box.box().depth);
        if (s.kind() == Series::Kind::Line)
            DrawRibbon(painter, s, l, slab);
        else
            DrawCubes(painter, s, l, slab);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawFrontAxes(painter, model, l);
    painter.restore();
}

}  // namespace zorvell::chart
