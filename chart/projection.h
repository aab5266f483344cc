#pragma once
// The one way from chart values to device points and back, for the flat
// chart: x goes through the bottom axis's value-to-pixel map, y through the
// left axis's. Points far off the plot are pulled in to a finite distance.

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

    QPointF map(long double x, long double y) const;
    // A device point back to axis values.
    void unmap(const QPointF& p, long double& x, long double& y) const;

private:
    ScaleMap x_;
    ScaleMap y_;
};

}  // namespace zorvell::chart
