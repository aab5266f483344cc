#include "chart/projection.h"

#include <algorithm>

namespace zorvell::chart {

namespace {
// Points far outside the plot are pulled in to this distance: the segments
// towards them still leave the plot at the right angle (to the pixel), and
// no paint engine sees coordinates near the end of its number range.
constexpr double kFarAway = 1e9;
}  // namespace

QPointF Projection::map(long double x, long double y) const {
    return QPointF(std::clamp(x_.transform(x), -kFarAway, kFarAway),
                   std::clamp(y_.transform(y), -kFarAway, kFarAway));
}

void Projection::unmap(const QPointF& p, long double& x, long double& y) const {
    x = x_.invTransform(p.x());
    y = y_.invTransform(p.y());
}

}  // namespace zorvell::chart
