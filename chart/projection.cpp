#include "chart/projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorvell::chart {

QPointF Projection::map(long double x, long double y) const {
    return QPointF(std::clamp(x_.transform(x), -kFarAway, kFarAway),
                   std::clamp(y_.transform(y), -kFarAway, kFarAway));
}

void Projection::unmap(const QPointF& p, long double& x, long double& y) const {
    x = x_.invTransform(p.x());
    y = y_.invTransform(p.y());
}

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// The orthogonal drawing slants the depth at 45°.
const double kObliqueSlant = std::sqrt(0.5);
// Choosing the box's width and height to fill the frame: each pass corrects
// them by how far the drawing missed; a few passes leave well under a pixel.
constexpr int kFitPasses = 20;
// How far the box's proportions may stray from the frame's when the view
// slants its drawing.
constexpr double kLeastProportion = 0.7;
// The least width or height a box gets, in box units.
constexpr double kLeastSide = 1;

double TurnOf(int angle) { return (360 - angle) * kRadiansPerDegree; }

}  // namespace

BoxProjection BoxProjection::Of(const BoxSize& box, ViewAngles angles, bool perspective,
                                const QRectF& frame) {
    BoxProjection p;
    p.box_ = box;
    p.perspective_ = perspective;
    p.cosTurn_ = std::cos(TurnOf(angles.rotation));
    p.sinTurn_ = std::sin(TurnOf(angles.rotation));
    p.cosTilt_ = std::cos(TurnOf(angles.elevation));
    p.sinTilt_ = std::sin(TurnOf(angles.elevation));
    p.eye_ = kEyeDistance * std::max(std::hypot(box.width, box.height, box.depth), kLeastSide);
    p.fitInto(frame);
    return p;
}

BoxProjection BoxProjection::Fitted(double depth, ViewAngles angles, bool perspective, const QRectF& frame) {
    const double w = std::max(frame.width(), kLeastSide);
    const double h = std::max(frame.height(), kLeastSide);
    // The box starts with the frame's proportions; each pass reshapes it
    // towards a drawing with the frame's proportions and sizes it to fill
    // the frame, but a box seen from steeply above and turned far keeps some
    // height rather than flattening into a strip.
    const double frameRatio = h / w;
    const double leastRatio = frameRatio * kLeastProportion;
    const double mostRatio = frameRatio / kLeastProportion;
    double ratio = frameRatio;
    double width = w;
    const double d = std::max(depth, 0.0);
    BoxProjection p = Of({width, std::max(kLeastSide, width * ratio), d}, angles, perspective, frame);
    for (int pass = 0; pass < kFitPasses; ++pass) {
        const QRectF drawn = p.rawBounds();
        if (drawn.width() <= 0 || drawn.height() <= 0) break;
        const double sx = w / drawn.width(), sy = h / drawn.height();
        ratio = std::clamp(ratio * sy / sx, leastRatio, mostRatio);
        width = std::max(kLeastSide, width * std::min(sx, sy));
        p = Of({width, std::max(kLeastSide, width * ratio), d}, angles, perspective, frame);
    }
    return p;
}

EyePoint BoxProjection::turn(double x, double y, double z) const {
    // The turntable: the right-hand side comes forward as the back moves right.
    const double x1 = x * cosTurn_ + z * sinTurn_;
    const double z1 = -x * sinTurn_ + z * cosTurn_;
    // The eye raised: the top comes forward as the back moves up.
    const double y2 = y * cosTilt_ + z1 * sinTilt_;
    const double z2 = -y * sinTilt_ + z1 * cosTilt_;
    return {x1, y2, z2};
}

EyePoint BoxProjection::toEye(const BoxPoint& p) const {
    return turn(p.x - box_.width / 2, p.y - box_.height / 2, p.z - box_.depth / 2);
}

bool BoxProjection::faces(const BoxPoint& at, const BoxPoint& outward) const {
    if (!perspective_) {
        // Every point is seen along (-s, -s, 1), s the slant.
        return (outward.z - (outward.x + outward.y) * kObliqueSlant) < 0;
    }
    // From the eye, at (0, 0, -eyeDistance), to the point.
    const EyePoint p = toEye(at);
    const EyePoint n = turn(outward.x, outward.y, outward.z);
    return n.x * p.x + n.y * p.y + n.z * (p.z + eye_) < 0;
}

QPointF BoxProjection::raw(const BoxPoint& p) const {
    if (!perspective_) {
        const double x = p.x - box_.width / 2, y = p.y - box_.height / 2, z = p.z - box_.depth / 2;
        return QPointF(x + z * kObliqueSlant, -(y + z * kObliqueSlant));
    }
    const EyePoint e = toEye(p);
    const double k = eye_ / (eye_ + e.z);
    return QPointF(e.x * k, -e.y * k);
}

QRectF BoxProjection::rawBounds() const {
    double left = kFarAway, right = -kFarAway, top = kFarAway, bottom = -kFarAway;
    for (const BoxPoint& c : corners()) {
        const QPointF r = raw(c);
        left = std::min(left, r.x());
        right = std::max(right, r.x());
        top = std::min(top, r.y());
        bottom = std::max(bottom, r.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void BoxProjection::fitInto(const QRectF& frame) {
    const QRectF drawn = rawBounds();
    scale_ = 1;
    if (drawn.width() > 0 && drawn.height() > 0 && !frame.isEmpty())
        scale_ = std::min(frame.width() / drawn.width(), frame.height() / drawn.height());
    offset_ = frame.center() - drawn.center() * scale_;
}

QPointF BoxProjection::map(const BoxPoint& p) const {
    const QPointF r = raw(p) * scale_ + offset_;
    return QPointF(std::clamp(r.x(), -kFarAway, kFarAway), std::clamp(r.y(), -kFarAway, kFarAway));
}

std::array<BoxPoint, 8> BoxProjection::corners() const {
    const double w = box_.width, h = box_.height, d = box_.depth;
    return {{{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}, {0, 0, d}, {w, 0, d}, {w, h, d}, {0, h, d}}};
}

}  // namespace zorvell::chart
