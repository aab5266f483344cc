// The box drawn as the main window shows it looks as its reference pictures
// do: only the smoothing along edges may come out a little differently.

#include "box_pictures.h"

#include "chart/image_bands.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace zorvell::chart::test {
namespace {

// How far a picture may stray from its reference: a few pixels, each by a
// little, and only beside an edge of the reference.
constexpr double kMostDifferingShare = 0.005;
// Serves twice: as the largest change a pixel may show, and in EdgesOf as the contrast that makes
// an edge. Raising it allows larger changes but also finds fewer edges for them to lie beside.
constexpr int kMostChannelDifference = 48;

// The largest of the three channel differences, not their sum; alpha is ignored. (10, 20, 30)
// against (15, 20, 0) gives 30.
int ChannelDifference(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Pixels whose colour stands out from one of their eight neighbours.
std::vector<bool> EdgesOf(const QImage& image) {
    const int w = image.width(), h = image.height();
    // One flag per pixel, row after row, so (x, y) is at y * w + x. Compare reads it with the same
    // formula.
    std::vector<bool> edge(static_cast<std::size_t>(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int dy = -1; dy <= 1 && !edge[y * w + x]; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Pixels on the border have fewer neighbours. The centre needs no such test:
                    // compared with itself it differs by 0.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (ChannelDifference(image.pixel(x, y), image.pixel(nx, ny)) > kMostChannelDifference) {
                        // The break leaves only the dx loop; the flag just set ends the dy loop.
                        edge[y * w + x] = true;
                        break;
                    }
                }
    return edge;
}

struct Comparison {
    int differing = 0, largest = 0, awayFromEdges = 0, pixels = 0;
    // All three limits must hold. In a picture of 100 x 100 pixels, 50 may differ and 51 may not,
    // but a single one away from an edge is already too many.
    bool alike() const {
        return largest <= kMostChannelDifference && awayFromEdges == 0 &&
            differing <= kMostDifferingShare * pixels;
    }
};

// Runs over the reference's size, so the picture must have the same size. A null reference has no
// pixels and would come out alike, which is why the tests that load one check it first.
Comparison Compare(const QImage& picture, const QImage& reference) {
    const QImage a = picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    const int w = b.width(), h = b.height();
    const std::vector<bool> edge = EdgesOf(b);
    Comparison c;
    c.pixels = w * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = ChannelDifference(a.pixel(x, y), b.pixel(x, y));
            if (d == 0) continue;
            ++c.differing;
            c.largest = std::max(c.largest, d);
            bool nearEdge = false;
            // Looks at the pixel itself and its eight neighbours. EdgesOf marks both sides of a
            // step, so for a sharp upright step between columns 4 and 5, differences in columns 3
            // to 6 count as near it.
            for (int dy = -1; dy <= 1 && !nearEdge; ++dy)
                for (int dx = -1; dx <= 1 && !nearEdge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    nearEdge = nx >= 0 && ny >= 0 && nx < w && ny < h && edge[ny * w + nx];
                }
            c.awayFromEdges += !nearEdge;
        }
    return c;
}

std::ostream& operator<<(std::ostream& out, const Comparison& c) {
    return out << c.differing << " of " << c.pixels << " pixels differ, by up to " << c.largest << ", "
               << c.awayFromEdges << " of them away from edges";
}

// Draws the pictures on the first call and keeps them for the later tests. That call must come
// while a QApplication exists, so it belongs inside a test and not in a static initialiser.
const std::map<QString, QImage>& Pictures() {
    static const std::map<QString, QImage> pictures = [] {
        std::map<QString, QImage> byName;
        for (BoxPicture& p : RenderBoxPictures()) byName.emplace(p.name, std::move(p.image));
        return byName;
    }();
    return pictures;
}

QImage Reference(const QString& name) {
    // A file that is missing or cannot be read gives a null image rather than an error.
    return QImage(BoxPictureFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class BoxPictureTest : public testing::TestWithParam<const char*> {};

TEST_P(BoxPictureTest, LooksAsItsReference) {
    const QString name = QString::fromLatin1(GetParam());
    const QImage reference = Reference(name);
    ASSERT_FALSE(reference.isNull()) << qPrintable(name);
    const auto found = Pictures().find(name);
    ASSERT_NE(found, Pictures().end()) << qPrintable(name);
    const QImage& picture = found->second;
    // Stops here on a different size, since Compare would read pixels outside the smaller picture.
    ASSERT_EQ(picture.size(), reference.size()) << qPrintable(name);
    const Comparison c = Compare(picture, reference);
    if (!c.alike()) {
        // Kept for a look at what changed.
        const QString kept = QDir::temp().filePath(name + QStringLiteral("-drawn.png"));
        picture.save(kept);
        ADD_FAILURE() << qPrintable(name) << ": " << c << "; the drawing is in " << qPrintable(kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Chart3D, BoxPictureTest,
                         testing::Values("sample-320", "sample-345", "sample-360", "points1000-320",
                                         "points1000-345", "points1000-360"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "sample-320" becomes "sample_320". The parameter itself
                             // keeps its hyphen for the lookup.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Drawn in bands on several threads, the box comes out exactly as drawn
// one shape after the other.
TEST(BoxPictureThreadsTest, BoxDrawnInBandsIsTheSamePixels) {
    const unsigned before = SetMostBandThreads(1);
    const std::vector<BoxPicture> oneByOne = RenderBoxPictures();
    // Put back before Pictures() is called below: if this test runs first, that call does the
    // drawing, and under a limit of 1 both sides would be drawn the same way.
    SetMostBandThreads(before);
    for (const BoxPicture& p : oneByOne) {
        const auto found = Pictures().find(p.name);
        ASSERT_NE(found, Pictures().end()) << qPrintable(p.name);
        const Comparison c = Compare(found->second, p.image);
        // Asks for no difference at all, where alike() would let a few pixels pass.
        EXPECT_EQ(c.differing, 0) << qPrintable(p.name) << ": " << c;
    }
}

// The comparison itself tells a picture one pixel off from its reference.
TEST(BoxPictureComparisonTest, TellsAShiftedPictureApart) {
    for (const char* name : {"sample-345", "points1000-345"}) {
        const QImage reference = Reference(QString::fromLatin1(name));
        ASSERT_FALSE(reference.isNull()) << name;
        EXPECT_TRUE(Compare(reference, reference).alike()) << name;
        QImage shifted = reference.convertToFormat(QImage::Format_RGB32);
        shifted.fill(Qt::white);
        // Each pixel takes the colour of its left neighbour. Column 0 has none and keeps the white
        // from the fill.
        for (int y = 0; y < reference.height(); ++y)
            for (int x = 1; x < reference.width(); ++x) shifted.setPixel(x, y, reference.pixel(x - 1, y));
        EXPECT_FALSE(Compare(shifted, reference).alike()) << name << ": " << Compare(shifted, reference);
    }
}

}  // namespace
}  // namespace zorvell::chart::test

int main(int argc, char** argv) {
    // Comes before the QApplication, which chooses its platform while it is constructed.
    zorvell::bench::UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
