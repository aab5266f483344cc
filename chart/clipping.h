#pragma once
// Cutting line segments to a rectangle before they are drawn.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

namespace zorvell::chart {

// Cuts segment a-b to the rectangle (Liang-Barsky), moving the ends that lie
// outside onto its edges; false when no part of the segment is inside.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r);

// The part of a closed polygon inside the rectangle (Sutherland-Hodgman,
// edge by edge), so that a fill far beyond the plot hands the painter only
// coordinates near it; empty when nothing is inside. A polygon that is not
// convex may keep edges along the rectangle's sides, which a fill does not show.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& r);

}  // namespace zorvell::chart
