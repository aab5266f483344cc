// The three-dimensional box as the eye sees it at the track bar's angles:
// where its corners go, which way the depth runs, what perspective does, and
// that the drawing always fits its frame.

#include "chart/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zorvell::chart {
namespace {

constexpr double kTolerance = 1e-6;
const QRectF kFrame(40, 30, 450, 250);
// The front face's corners, as BoxProjection::corners() lists them.
constexpr int kFrontBottomLeft = 0, kFrontBottomRight = 1, kFrontTopRight = 2, kFrontTopLeft = 3;

double Degrees(double radians) { return radians * 180 / std::numbers::pi; }
double Length(const QPointF& a, const QPointF& b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

QPointF FaceCentre(const BoxProjection& p, double z) {
    const BoxSize& b = p.box();
    return p.map({b.width / 2, b.height / 2, z});
}

// A box 400 × 200 × 40 (centre 200, 100, 20) seen with equal elevation and
// rotation: turned, then looked down at, so the right-hand side and the top
// come towards the eye (smaller z).
TEST(BoxProjectionTest, CornersGoWhereTheAnglesPutThem) {
    struct Case {
        int angle;
        BoxPoint corner;
        EyePoint seen;
    };
    const Case cases[] = {
        // Straight on: nothing turns.
        {360, {0, 0, 0}, {-200, -100, -20}},
        {360, {400, 200, 0}, {200, 100, -20}},
        {360, {0, 200, 40}, {-200, 100, 20}},
        // Turned and raised by 15°.
        {345, {0, 0, 0}, {-198.361546, -88.195123, 57.221650}},
        {345, {400, 200, 0}, {188.008784, 78.195123, -94.542159}},
        {345, {0, 200, 40}, {-188.008784, 114.990042, 42.778350}},
        // By 40°.
        {320, {0, 0, 0}, {-166.064641, -3.817340, 151.023054}},
        {320, {400, 200, 0}, {140.353136, -15.878815, -174.496018}},
        {320, {0, 200, 40}, {-140.353136, 169.087704, 45.938496}},
    };
    for (const Case& c : cases) {
        const BoxProjection p = BoxProjection::Of({400, 200, 40}, {c.angle, c.angle}, true, kFrame);
        const EyePoint e = p.toEye(c.corner);
        EXPECT_NEAR(e.x, c.seen.x, kTolerance) << c.angle;
        EXPECT_NEAR(e.y, c.seen.y, kTolerance) << c.angle;
        EXPECT_NEAR(e.z, c.seen.z, kTolerance) << c.angle;
    }
}

// Turning and raising the eye move the box as a whole: every edge keeps its
// length, and the eye stays in front of every corner.
TEST(BoxProjectionTest, TheBoxStaysRigidAndInFrontOfTheEye) {
    const BoxSize box{400, 200, 40};
    for (int angle = 320; angle <= 360; ++angle) {
        const BoxProjection p = BoxProjection::Of(box, {angle, 360 - (angle - 320)}, true, kFrame);
        const auto corners = p.corners();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const EyePoint a = p.toEye(corners[i]);
            EXPECT_GT(p.eyeDistance() + a.z, 0);
            for (std::size_t j = i + 1; j < corners.size(); ++j) {
                const EyePoint b = p.toEye(corners[j]);
                const BoxPoint &u = corners[i], &v = corners[j];
                EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z),
                            std::hypot(u.x - v.x, u.y - v.y, u.z - v.z), kTolerance);
            }
        }
    }
}

// On the device the back wall lies up and to the right of the front; the
// steeper the view, the flatter that direction: atan(cos t) above the
// horizontal for a turn and a raise of t.
TEST(BoxProjectionTest, TheDepthRunsUpAndToTheRight) {
    struct Case {
        int angle;
        double degreesAboveHorizontal;
    };
    for (const Case& c : {Case{345, 44.007027}, Case{320, 37.453720}}) {
        const BoxProjection p = BoxProjection::Fitted(50, {c.angle, c.angle}, true, kFrame);
        const QPointF front = FaceCentre(p, 0), back = FaceCentre(p, p.box().depth);
        EXPECT_GT(back.x(), front.x() + 5) << c.angle;
        EXPECT_LT(back.y(), front.y() - 5) << c.angle;
        EXPECT_NEAR(Degrees(std::atan2(front.y() - back.y(), back.x() - front.x())), c.degreesAboveHorizontal,
                    1e-4);
    }
    // Straight on, the back wall sits in the middle of the front.
    const BoxProjection straight = BoxProjection::Fitted(50, {360, 360}, true, kFrame);
    EXPECT_NEAR(Length(FaceCentre(straight, 0), FaceCentre(straight, 50)), 0, kTolerance);
}

// Perspective: what is nearer is drawn larger. Straight on, the front is an
// upright rectangle and the back wall a smaller one in its middle; turned and
// raised, the front's right edge and top edge come nearer than its left and
// bottom edges.
TEST(BoxProjectionTest, NearerEdgesAreDrawnLonger) {
    const BoxProjection straight = BoxProjection::Of({400, 200, 40}, {360, 360}, true, kFrame);
    const auto c = straight.corners();
    const QPointF fbl = straight.map(c[kFrontBottomLeft]), ftr = straight.map(c[kFrontTopRight]);
    EXPECT_NEAR(straight.map(c[kFrontBottomRight]).y(), fbl.y(), kTolerance);
    EXPECT_NEAR(straight.map(c[kFrontTopLeft]).x(), fbl.x(), kTolerance);
    const QPointF bbl = straight.map(c[4]), btr = straight.map(c[6]);
    const double L = straight.eyeDistance();
    EXPECT_NEAR((btr.x() - bbl.x()) / (ftr.x() - fbl.x()), (L - 20) / (L + 20), kTolerance);
    EXPECT_NEAR((bbl.y() - btr.y()) / (fbl.y() - ftr.y()), (L - 20) / (L + 20), kTolerance);
    EXPECT_NEAR(((bbl + btr) / 2 - (fbl + ftr) / 2).manhattanLength(), 0, kTolerance);

    for (int angle : {320, 345}) {
        const BoxProjection p = BoxProjection::Of({400, 200, 40}, {angle, angle}, true, kFrame);
        const auto k = p.corners();
        auto edge = [&](int a, int b) { return Length(p.map(k[a]), p.map(k[b])); };
        EXPECT_GT(edge(kFrontBottomRight, kFrontTopRight), edge(kFrontBottomLeft, kFrontTopLeft)) << angle;
        EXPECT_GT(edge(kFrontTopLeft, kFrontTopRight), edge(kFrontBottomLeft, kFrontBottomRight)) << angle;
    }
}

// The eye raised no higher than the box's middle: upright edges stay upright
// however far the box is turned.
TEST(BoxProjectionTest, TurningAloneKeepsUprightEdgesUpright) {
    for (int rotation : {320, 333, 345, 359}) {
        const BoxProjection p = BoxProjection::Fitted(50, {360, rotation}, true, kFrame);
        const auto c = p.corners();
        for (int bottom = 0; bottom < 8; bottom += 4) {
            EXPECT_NEAR(p.map(c[bottom]).x(), p.map(c[bottom + 3]).x(), kTolerance);
            EXPECT_NEAR(p.map(c[bottom + 1]).x(), p.map(c[bottom + 2]).x(), kTolerance);
        }
    }
}

// At every angle of the track bar, both ways of projecting, the drawing of
// the box fills its frame and stays inside it, and the depth keeps its size.
TEST(BoxProjectionTest, TheBoxFillsItsFrameAtEveryAngle) {
    for (bool perspective : {true, false}) {
        for (int angle = 320; angle <= 360; ++angle) {
            const BoxProjection p = BoxProjection::Fitted(50, {angle, angle}, perspective, kFrame);
            double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
            for (const BoxPoint& corner : p.corners()) {
                const QPointF d = p.map(corner);
                left = std::min(left, d.x());
                right = std::max(right, d.x());
                top = std::min(top, d.y());
                bottom = std::max(bottom, d.y());
            }
            EXPECT_GE(left, kFrame.left() - kTolerance) << angle;
            EXPECT_LE(right, kFrame.right() + kTolerance) << angle;
            EXPECT_GE(top, kFrame.top() - kTolerance) << angle;
            EXPECT_LE(bottom, kFrame.bottom() + kTolerance) << angle;
            // Turned far and seen from steeply above, the box keeps its
            // proportions rather than fill the frame's width.
            EXPECT_GT(bottom - top, kFrame.height() - 0.5) << angle;
            if (angle >= 340 || !perspective)
                EXPECT_GT(right - left, kFrame.width() - 0.5) << angle;
            else
                EXPECT_GT(right - left, kFrame.width() * 0.6) << angle;
            const double ratio = (p.box().height / p.box().width) / (kFrame.height() / kFrame.width());
            EXPECT_GE(ratio, 0.7 - kTolerance) << angle;
            EXPECT_LE(ratio, 1 / 0.7 + kTolerance) << angle;
            EXPECT_NEAR(p.scale(), 1, 1e-3) << angle;
            EXPECT_EQ(p.box().depth, 50);
        }
    }
}

// The orthogonal drawing ignores the angles: the front is upright and the
// back the same size, 45° up and to the right.
TEST(BoxProjectionTest, OrthogonalSlantsTheDepthAtFortyFiveDegrees) {
    for (int angle : {320, 345, 360}) {
        const BoxProjection p = BoxProjection::Of({400, 200, 40}, {angle, angle}, false, kFrame);
        const auto c = p.corners();
        for (int i = 0; i < 4; ++i) {
            const QPointF shift = p.map(c[i + 4]) - p.map(c[i]);
            EXPECT_NEAR(shift.x(), 40 * std::sqrt(0.5) * p.scale(), kTolerance);
            EXPECT_NEAR(shift.y(), -40 * std::sqrt(0.5) * p.scale(), kTolerance);
        }
        EXPECT_NEAR(p.map(c[kFrontBottomLeft]).y(), p.map(c[kFrontBottomRight]).y(), kTolerance);
        EXPECT_NEAR(p.map(c[kFrontBottomLeft]).x(), p.map(c[kFrontTopLeft]).x(), kTolerance);
    }
}

// The eye sees the insides of the back wall, the left wall and the floor and
// the outside of a small cube's front, at every angle of the track bar and
// both ways of projecting; it never sees the outside of the back wall or the
// underside of the floor. A cube's right side shows once the box is turned.
TEST(BoxProjectionTest, TheEyeSeesTheWallsFromInside) {
    for (bool perspective : {true, false}) {
        for (int angle = 320; angle <= 360; ++angle) {
            const BoxProjection p = BoxProjection::Fitted(50, {angle, angle}, perspective, kFrame);
            const BoxSize& b = p.box();
            const BoxPoint backWall{b.width / 2, b.height / 2, b.depth},
                leftWall{0, b.height / 2, b.depth / 2}, floor{b.width / 2, 0, b.depth / 2};
            EXPECT_TRUE(p.faces(backWall, {0, 0, -1})) << angle;
            EXPECT_TRUE(p.faces(leftWall, {1, 0, 0})) << angle;
            EXPECT_TRUE(p.faces(floor, {0, 1, 0})) << angle;
            EXPECT_FALSE(p.faces(backWall, {0, 0, 1})) << angle;
            EXPECT_FALSE(p.faces(floor, {0, -1, 0})) << angle;
            EXPECT_TRUE(p.faces({b.width / 2, b.height / 2, 0}, {0, 0, -1})) << angle;
            if (angle <= 345) {
                EXPECT_TRUE(p.faces({b.width / 2 + 3, b.height / 2, b.depth / 2}, {1, 0, 0})) << angle;
                EXPECT_FALSE(p.faces({b.width / 2 - 3, b.height / 2, b.depth / 2}, {-1, 0, 0})) << angle;
            }
        }
    }
}

// A frame with no room, or a box without depth, still gives finite points.
TEST(BoxProjectionTest, DegenerateFramesGiveFinitePoints) {
    const QRectF frames[] = {QRectF(), QRectF(10, 10, 1, 1), QRectF(0, 0, 500, 0)};
    for (const QRectF& frame : frames) {
        for (double depth : {0.0, 50.0}) {
            const BoxProjection p = BoxProjection::Fitted(depth, {320, 320}, true, frame);
            for (const BoxPoint& corner : p.corners()) {
                const QPointF d = p.map(corner);
                EXPECT_TRUE(std::isfinite(d.x()) && std::isfinite(d.y()));
            }
        }
    }
}

}  // namespace
}  // namespace zorvell::chart
