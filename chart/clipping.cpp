/*
 * Trims geometry to a rectangle whose left is not beyond its right, nor top beyond bottom.
 * ClipSegment narrows a parameter range along the segment, then moves its ends in place.
 * ClipPolygon passes the outline through four half-planes in turn, each pass reading the points
 * the previous one left.
 */
#include "chart/clipping.h"

#include <algorithm>

namespace zorvell::chart {

bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // Parallel to this side: outside it the whole segment is lost, otherwise the side sets
            // no limit.
            if (q[i] < 0) return false;
        } else {
            // Entering sides raise t0, leaving sides lower t1: x from 0 to 10 against 2..6 gives
            // 0.2 and 0.6.
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    const QPointF a0 = a;
    if (t1 < 1) b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    if (t0 > 0) a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    return true;
}

namespace {

// One side of the rectangle as a half-plane: inside(p) and where a segment
// crosses its boundary line.
struct ClipEdge {
    int axis;  // 0: x, 1: y
    double bound;
    bool keepBelow;  // inside is coordinate <= bound

    double Of(const QPointF& p) const { return axis == 0 ? p.x() : p.y(); }
    bool Inside(const QPointF& p) const { return keepBelow ? Of(p) <= bound : Of(p) >= bound; }
    QPointF Crossing(const QPointF& a, const QPointF& b) const {
        // Called only when the ends lie on different sides of the bound, so the divisor is not
        // zero.
        const double t = (bound - Of(a)) / (Of(b) - Of(a));
        if (axis == 0) return {bound, a.y() + t * (b.y() - a.y())};
        return {a.x() + t * (b.x() - a.x()), bound};
    }
};

}  // namespace

QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& r) {
    const ClipEdge edges[] = {
        {0, r.left(), false}, {0, r.right(), true}, {1, r.top(), false}, {1, r.bottom(), true}};
    QPolygonF current = polygon;
    for (const ClipEdge& edge : edges) {
        if (current.isEmpty()) break;
        QPolygonF next;
        next.reserve(current.size() + 4);
        // Starting from the last point makes the closing edge get clipped too.
        QPointF previous = current.back();
        for (const QPointF& point : current) {
            const bool in = edge.Inside(point);
            if (in != edge.Inside(previous)) next.push_back(edge.Crossing(previous, point));
            if (in) next.push_back(point);
            previous = point;
        }
        current = std::move(next);
    }
    return current;
}

}  // namespace zorvell::chart
