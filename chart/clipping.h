#pragma once
// Cutting line segments to a rectangle before they are drawn.

#include <QPointF>
#include <QRectF>

namespace zorvell::chart {

// Cuts segment a-b to the rectangle (Liang-Barsky), moving the ends that lie
// outside onto its edges; false when no part of the segment is inside.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r);

}  // namespace zorvell::chart
