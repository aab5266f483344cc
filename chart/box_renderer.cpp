#include "chart/box_renderer.h"

#include "chart/chart_paint.h"
#include "chart/clipping.h"
#include "chart/image_bands.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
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

// A shape's columns: the painter's x of its leftmost and rightmost corner.
struct Columns {
    double left = 0, right = 0;
    bool meets(double from, double to) const { return right >= from && left <= to; }
};

template <typename Points>
Columns ColumnsOf(const Points& corners) {
    Columns c{corners[0].x(), corners[0].x()};
    for (const QPointF& at : corners) {
        c.left = std::min(c.left, at.x());
        c.right = std::max(c.right, at.x());
    }
    return c;
}

BandStep WallsStep(const ChartModel& model, const ChartPaintLayout& l) {
    const BoxProjection& p = l.box;
    const double w = p.box().width, h = p.box().height, d = p.box().depth;
    struct Wall {
        QPolygonF face;
        QBrush brush;
    };
    // Seen from inside, the three never cover each other.
    std::vector<Wall> walls{
        {Face(p, {{0, 0, d}, {w, 0, d}, {w, h, d}, {0, h, d}}), QBrush(ToQColor(model.backWallColour()))},
        {Face(p, {{0, 0, 0}, {0, 0, d}, {0, h, d}, {0, h, 0}}), QBrush(ToQColor(model.leftWallColour()))},
        {Face(p, {{0, 0, 0}, {w, 0, 0}, {w, 0, d}, {0, 0, d}}), QBrush(ToQColor(model.bottomWallColour()))}};
    return [walls = std::move(walls)](QPainter& painter, double, double) {
        // Slanted edges look ragged without smoothing.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        for (const Wall& wall : walls) {
            painter.setBrush(wall.brush);
            painter.drawConvexPolygon(wall.face);
        }
        painter.setPen(kWallEdgePen);
        painter.setBrush(Qt::NoBrush);
        for (const Wall& wall : walls) painter.drawConvexPolygon(wall.face);
    };
}

// Grid lines at the inner ticks: the bottom axis's up the back wall and across
// the floor, the left axis's across the back wall and the left wall.
BandStep GridStep(const ChartPaintLayout& l) {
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
    return [lines = std::move(lines)](QPainter& painter, double, double) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(GridPen());
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    };
}

// A line series as a ribbon as deep as its slab: one band per segment,
// cut to the box, the far ones drawn first; its upper side in the series'
// colour, its underside darker, its front and back edges darker still.
BandStep RibbonStep(const Series& series, const ChartPaintLayout& l, const DepthSlab& slab) {
    const BoxProjection& p = l.box;
    const QRectF inside(0, 0, p.box().width, p.box().height);
    struct Band {
        QPolygonF quad;
        bool upper;
        double distance;
        Columns columns;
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
        bands.push_back({quad, upper, p.toEye(middle).z, ColumnsOf(quad)});
    }
    std::stable_sort(bands.begin(), bands.end(),
                     [](const Band& x, const Band& y) { return x.distance > y.distance; });
    const QColor colour = ToQColor(series.colour());
    return [bands = std::move(bands), upperSide = QBrush(colour),
            underside = QBrush(colour.darker(kUndersideShade)),
            edge = QPen(colour.darker(kEdgeShade), 1)](QPainter& painter, double left, double right) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const Band& band : bands) {
            if (!band.columns.meets(left, right)) continue;
            painter.setPen(Qt::NoPen);
            painter.setBrush(band.upper ? upperSide : underside);
            painter.drawConvexPolygon(band.quad);
            painter.setPen(edge);
            painter.drawLine(band.quad[0], band.quad[1]);
            painter.drawLine(band.quad[2], band.quad[3]);
        }
    };
}

// The small cubes of a point series, all alike: their corners and the sides
// the eye sees of one.
class Cubes {
public:
    enum Shade { Plain, Top, Underside, End, Shades };  // front and back, top, underside, the two ends
    struct Side {
        std::array<QPointF, 4> at;
        Shade shade;
    };

    Cubes(const BoxProjection& p, double half, double z0, double z1)
        : p_(p), half_(half), z0_(z0), z1_(z1), z_((z0 + z1) / 2) {}

    // The sides seen of the cube about (x, y) in the middle of the slab, in
    // the order they are drawn; returns how many.
    int seen(const QPointF& centre, std::array<Side, 6>& sides) const {
        const double x0 = centre.x() - half_, x1 = centre.x() + half_;
        const double y0 = centre.y() - half_, y1 = centre.y() + half_;
        // The corners: bit 0 picks x1, bit 1 y1, bit 2 z1.
        std::array<QPointF, 8> at;
        for (int k = 0; k < 8; ++k) at[k] = p_.map({k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1_ : z0_});
        struct Facing {
            BoxPoint at, outward;
            Shade shade;
            std::array<int, 4> corners;
        };
        const Facing facings[] = {
            {{x0, centre.y(), z0_}, {0, 0, -1}, Plain, {0, 1, 3, 2}},
            {{x0, centre.y(), z1_}, {0, 0, 1}, Plain, {4, 5, 7, 6}},
            {{centre.x(), y1, z_}, {0, 1, 0}, Top, {2, 3, 7, 6}},
            {{centre.x(), y0, z_}, {0, -1, 0}, Underside, {0, 1, 5, 4}},
            {{x1, centre.y(), z_}, {1, 0, 0}, End, {1, 3, 7, 5}},
            {{x0, centre.y(), z_}, {-1, 0, 0}, End, {0, 2, 6, 4}},
        };
        int count = 0;
        for (const Facing& f : facings) {
            if (!p_.faces(f.at, f.outward)) continue;
            sides[count++] = {{at[f.corners[0]], at[f.corners[1]], at[f.corners[2]], at[f.corners[3]]},
                              f.shade};
        }
        return count;
    }

    // The device column of the cube's centre.
    double column(const QPointF& centre) const { return p_.map({centre.x(), centre.y(), z_}).x(); }

    // How far at most a cube reaches to either side of its centre's column,
    // with room to spare: twice the farthest a cube at any of the box's
    // corners reaches, where the perspective draws cubes the largest.
    double reach() const {
        double farthest = 0;
        for (const BoxPoint& corner : p_.corners()) {
            const QPointF centre(corner.x, corner.y);
            std::array<Side, 6> sides;
            const int count = seen(centre, sides);
            for (int i = 0; i < count; ++i)
                for (const QPointF& at : sides[i].at)
                    farthest = std::max(farthest, std::abs(at.x() - column(centre)));
        }
        return 2 * farthest;
    }

private:
    BoxProjection p_;
    double half_, z0_, z1_, z_;
};

// A point series as small cubes in the middle of its slab, as large on the
// device as the flat chart's markers; the far ones drawn first, and of each
// only the sides the eye sees. The cubes' columns go to `workAt`. Each band
// works out the sides of the cubes that reach it.
BandStep CubesStep(const Series& series, const ChartPaintLayout& l, const DepthSlab& slab,
                   std::vector<double>& workAt) {
    const BoxProjection& p = l.box;
    const double w = p.box().width, h = p.box().height;
    const double half = kMarkerHalf / p.scale();
    const double halfDepth = std::min(half, (slab.back - slab.front) / 2);
    const double z = (slab.front + slab.back) / 2;
    const Cubes shape(p, half, z - halfDepth, z + halfDepth);
    struct Cube {
        QPointF centre;
        double distance, column;
    };
    std::vector<Cube> cubes;
    cubes.reserve(series.points().size());
    for (const QPointF& v : series.points()) {
        if (!Finite(v)) continue;
        const QPointF c = ToBox(l, v);
        if (c.x() < 0 || c.x() > w || c.y() < 0 || c.y() > h) continue;
        cubes.push_back({c, p.toEye({c.x(), c.y(), z}).z, shape.column(c)});
        workAt.push_back(cubes.back().column);
    }
    std::stable_sort(cubes.begin(), cubes.end(),
                     [](const Cube& a, const Cube& b) { return a.distance > b.distance; });

    const QColor colour = ToQColor(series.colour());
    const std::array<QBrush, Cubes::Shades> shades{QBrush(colour), QBrush(colour.lighter(kTopShade)),
                                                   QBrush(colour.darker(kUndersideShade)),
                                                   QBrush(colour.darker(kSideShade))};
    return [cubes = std::move(cubes), shape, reach = shape.reach(), shades,
            edge = QPen(colour.darker(kEdgeShade), 1)](QPainter& painter, double left, double right) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(edge);
        std::array<Cubes::Side, 6> sides;
        for (const Cube& cube : cubes) {
            if (cube.column + reach < left || cube.column - reach > right) continue;
            const int count = shape.seen(cube.centre, sides);
            for (int i = 0; i < count; ++i) {
                if (!ColumnsOf(sides[i].at).meets(left, right)) continue;
                painter.setBrush(shades[sides[i].shade]);
                painter.drawConvexPolygon(sides[i].at.data(), 4);
            }
        }
    };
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

DepthSlab SlabOf(int series, int seriesCount, double depth) {
    const int n = std::max(seriesCount, 1);
    const int fromFront = n - 1 - std::clamp(series, 0, n - 1);
    return {depth * fromFront / n, depth * (fromFront + 1) / n};
}

void DrawBox(QPainter& painter, const ChartModel& model, const ChartPaintLayout& l) {
    painter.save();
    // The markers are what costs.
    std::size_t markers = 0;
    for (int i = 0; i < model.seriesCount(); ++i)
        if (model.series(i).kind() == Series::Kind::Points) markers += model.series(i).points().size();
    DrawInBands(painter, markers, [&model, &l] {
        BandDrawing d;
        d.steps = {WallsStep(model, l), GridStep(l)};
        // The box has no bands: the other series share its depth.
        std::vector<const Series*> drawn;
        for (int i = 0; i < model.seriesCount(); ++i)
            if (model.series(i).kind() != Series::Kind::Band) drawn.push_back(&model.series(i));
        const int count = static_cast<int>(drawn.size());
        for (int i = 0; i < count; ++i) {
            const Series& s = *drawn[static_cast<std::size_t>(i)];
            const DepthSlab slab = SlabOf(i, count, l.box.box().depth);
            d.steps.push_back(s.kind() == Series::Kind::Line ? RibbonStep(s, l, slab)
                                                             : CubesStep(s, l, slab, d.workAt));
        }
        return d;
    });
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawFrontAxes(painter, model, l);
    painter.restore();
}

}  // namespace zorvell::chart
