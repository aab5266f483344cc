// A drawing repeated in bands on several threads comes out pixel for pixel
// as drawn one step after the other, wherever the painter stands on the
// image and however narrow the image is.

#include "chart/image_bands.h"

#include "qt_app.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>

namespace zorvell::chart {
namespace {

// Small smoothed quadrilaterals in many colours, piled up so that their
// order shows, with long lines across all bands over them.
BandDrawing Shapes(int width, int height, int count) {
    struct Shape {
        QPolygonF corners;
        QColor colour;
        double left, right;
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-10, width + 10), y(-10, height + 10), size(2, 12);
    std::vector<Shape> shapes;
    BandDrawing d;
    for (int i = 0; i < count; ++i) {
        const double cx = x(random), cy = y(random), s = size(random);
        QPolygonF q{{cx - s, cy - s / 3}, {cx + s / 2, cy - s}, {cx + s, cy + s / 2}, {cx - s / 3, cy + s}};
        shapes.push_back({q, QColor::fromHsv(i * 37 % 360, 200, 220), cx - s, cx + s});
        d.workAt.push_back(cx);
    }
    d.steps.push_back([shapes](QPainter& p, double left, double right) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1));
        for (const Shape& s : shapes) {
            if (s.right < left || s.left > right) continue;
            p.setBrush(s.colour);
            p.drawPolygon(s.corners);
        }
    });
    d.steps.push_back([width, height](QPainter& p, double, double) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        p.drawLine(QLineF(-3, 4.5, width + 3, height * 0.6));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QLineF(1.3, height - 2.7, width - 0.6, 3.2));
    });
    return d;
}

struct Placement {
    const char* name;
    QSize image;
    QPoint offset;  // where the painter's origin lies on the image
    QRect clip;  // the painter's clip, in its own units; empty: none
};

void PrintTo(const Placement& p, std::ostream* out) { *out << p.name; }

class ImageBandsTest : public testing::TestWithParam<Placement> {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    static QImage Draw(const Placement& at, int shapes, unsigned threads) {
        const unsigned before = SetMostBandThreads(threads);
        QImage image(at.image, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(at.offset);
        if (!at.clip.isEmpty()) painter.setClipRect(at.clip);
        const int w = at.image.width() - at.offset.x(), h = at.image.height() - at.offset.y();
        DrawInBands(painter, static_cast<std::size_t>(shapes), [&] { return Shapes(w, h, shapes); });
        painter.end();
        SetMostBandThreads(before);
        return image;
    }
};

TEST_P(ImageBandsTest, BandsGiveTheSamePixelsAsOneByOne) {
    const Placement& at = GetParam();
    const QImage oneByOne = Draw(at, 1500, 1);
    for (unsigned threads : {2u, 3u, 8u}) {
        const QImage banded = Draw(at, 1500, threads);
        int differing = 0;
        for (int y = 0; y < oneByOne.height(); ++y)
            for (int x = 0; x < oneByOne.width(); ++x)
                differing += oneByOne.pixel(x, y) != banded.pixel(x, y);
        EXPECT_EQ(differing, 0) << at.name << " on " << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, ImageBandsTest,
                         testing::Values(Placement{"whole", {400, 240}, {0, 0}, {}},
                                         Placement{
                                             "offset and clipped", {420, 260}, {13, 9}, {20, 5, 300, 200}},
                                         Placement{"narrower than the bands", {5, 120}, {0, 0}, {}}),
                         [](const testing::TestParamInfo<Placement>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// Too few shapes, or a painter whose drawing a band's painter could not
// repeat (scaled, clipped to part of a pixel or to a shape): drawn on the
// painter itself, all of it.
TEST(ImageBandsFallbackTest, DrawsEverythingWhereBandsDoNotPay) {
    test::EnsureApplication();
    const std::vector<std::pair<const char*, std::function<void(QPainter&)>>> painters{
        {"few shapes", [](QPainter&) {}},
        {"scaled", [](QPainter& p) { p.scale(0.5, 0.5); }},
        {"clipped to part of a pixel", [](QPainter& p) { p.setClipRect(QRectF(2.5, 3, 50, 40)); }},
        {"clipped to a shape", [](QPainter& p) {
             QPainterPath ellipse;
             ellipse.addEllipse(QRectF(10, 10, 60, 40));
             p.setClipPath(ellipse);
         }}};
    for (const auto& [name, set] : painters) {
        QImage image(100, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        set(painter);
        int steps = 0;
        double seenLeft = 0, seenRight = 0;
        const std::size_t shapes =
            std::string(name) == "few shapes" ? kShapesWorthBands - 1 : kShapesWorthBands * 10;
        DrawInBands(painter, shapes, [&] {
            BandDrawing d;
            d.workAt.assign(shapes, 50);
            d.steps.push_back([&](QPainter&, double left, double right) {
                ++steps;
                seenLeft = left;
                seenRight = right;
            });
            return d;
        });
        EXPECT_EQ(steps, 1) << name;
        EXPECT_TRUE(std::isinf(seenLeft) && seenLeft < 0 && std::isinf(seenRight) && seenRight > 0) << name;
    }
}

}  // namespace
}  // namespace zorvell::chart
