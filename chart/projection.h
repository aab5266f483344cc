#pragma once
// The ways from chart values to device points: the flat chart's (x through the
// bottom axis's map, y through the left axis's) and the three-dimensional
// box's. Plain maths on Qt's point and rectangle types; no widgets, no
// painting.

#include "chart/scale_map.h"

#include <QPointF>
#include <QRectF>

#include <array>

namespace zorvell::chart {

// Points far outside the plot are pulled in to this distance: segments
// towards them still leave the plot at the right angle (to the pixel), and no
// paint engine sees coordinates near the end of its number range.
inline constexpr double kFarAway = 1e9;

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

// A point of the three-dimensional box, in the box's own units: x to the
// right from the left wall (0 … width), y upwards from the floor
// (0 … height), z backwards from the open front (0 … depth; the back wall
// lies at z = depth).
struct BoxPoint {
    double x = 0, y = 0, z = 0;
};

// A point as the eye sees it before the perspective division, relative to the
// centre of the box: x to the right, y up, z away from the eye.
struct EyePoint {
    double x = 0, y = 0, z = 0;
};

struct BoxSize {
    double width = 0, height = 0, depth = 0;
};

// How the box is looked at. The angles are those of the window's track bar,
// in degrees:
//
// - 360 (the same as 0) looks straight at the open front of the box: the
//   front is an upright rectangle and, with perspective, the back wall a
//   smaller one in its middle.
// - rotation r turns the box on a turntable about its vertical centre line by
//   360 − r degrees so that its right-hand side comes towards the eye: the eye
//   sees the box from the right, the back wall shifts to the right and the
//   inside of the left wall comes into view.
// - elevation e then raises the eye by 360 − e degrees above the box's
//   horizontal centre plane, looking down at the box: the back wall shifts up
//   and the top of the floor comes into view.
//
// So the smaller the angle, the steeper the view from above and the right:
// 345 shows the box turned 15° and seen from 15° above, 320 turned 40° and
// seen from 40° above. Vertical edges stay vertical before the perspective.
// Perspective puts the eye in front of the box's centre at kEyeDistance times
// the box's diagonal, so near parts are drawn larger than far ones. The
// orthogonal projection instead draws the front face square-on and slants the
// depth up and to the right at 45°, whatever the angles.
struct ViewAngles {
    int elevation = 360;
    int rotation = 360;
};

class BoxProjection {
public:
    // How far the eye is from the box's centre, in diagonals of the box.
    static constexpr double kEyeDistance = 2.0;

    BoxProjection() = default;

    // A box `depth` deep seen at `angles`, with a width and height chosen so
    // that its drawing fills `frame` as far as it can without the box losing
    // its proportions: width or height (at shallow angles both) reach the
    // frame's edges, and the height-to-width ratio stays within 0.7 … 1/0.7
    // times the frame's.
    static BoxProjection Fitted(double depth, ViewAngles angles, bool perspective, const QRectF& frame);
    // A box of the given size, scaled and centred into `frame`.
    static BoxProjection Of(const BoxSize& box, ViewAngles angles, bool perspective, const QRectF& frame);

    const BoxSize& box() const { return box_; }
    // Device units per box unit.
    double scale() const { return scale_; }
    double eyeDistance() const { return eye_; }
    bool perspective() const { return perspective_; }

    // Where the eye sees a box point, before the perspective division.
    EyePoint toEye(const BoxPoint& p) const;
    // The box point in device coordinates.
    QPointF map(const BoxPoint& p) const;
    // Whether the eye sees the side of a flat face (through `at`) that its
    // `outward` normal (box units) points out of.
    bool faces(const BoxPoint& at, const BoxPoint& outward) const;

    // The eight corners of the box, front face first: bottom left, bottom
    // right, top right, top left; then the back face in the same order.
    std::array<BoxPoint, 8> corners() const;

private:
    // A box vector turned and tilted as the eye sees it.
    EyePoint turn(double x, double y, double z) const;
    // The drawing before scaling: eye coordinates through the perspective,
    // y growing downwards as on a device.
    QPointF raw(const BoxPoint& p) const;
    QRectF rawBounds() const;
    void fitInto(const QRectF& frame);

    BoxSize box_;
    double cosTurn_ = 1, sinTurn_ = 0;  // of 360 − rotation
    double cosTilt_ = 1, sinTilt_ = 0;  // of 360 − elevation
    bool perspective_ = true;
    double eye_ = 1;
    double scale_ = 1;
    QPointF offset_;
};

}  // namespace zorvell::chart
