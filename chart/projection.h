#pragma once
// The one way from chart values to device points: (x value, y value, depth)
// goes through the axes' value-to-pixel maps, and in the 3D view through the
// box's rotation, elevation and perspective. In 2D the depth is ignored.

#include "chart/scale_map.h"

#include <QPointF>
#include <QRectF>

namespace zorvell::chart {

class Projection {
public:
    Projection() = default;
    Projection(const ScaleMap& x, const ScaleMap& y) : x_(x), y_(y) {}

    const ScaleMap& xMap() const { return x_; }
    const ScaleMap& yMap() const { return y_; }

    // `depth` runs from 0 (front) to 1 (back wall).
    QPointF map(long double x, long double y, double depth = 0.0) const;
    // A device point back to values on the front plane (depth 0).
    void unmap(const QPointF& p, long double& x, long double& y) const;

private:
    ScaleMap x_;
    ScaleMap y_;
};

}  // namespace zorvell::chart
