/*
 * Checks the built-in icons from two sides: as ImageListIcon() hands them out by index, and as the
 * SVG files lying in the resources under :/icons. The resources are registered once before the
 * first test, and everything after that depends on it. The drawn icons have to show something,
 * differ from one another and be null outside the index range. The file count has to equal
 * kImageListCount, so adding an icon means changing the files and the constant together.
 */
#include "ui/image_list.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

using zorvell::ui::ImageListIcon;
using zorvell::ui::kImageListCount;

class ImageListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitImageListResources(); }

    void everyIconDrawsSomething_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < kImageListCount; ++i) QTest::addRow("icon %d", i) << i;
    }
    void everyIconDrawsSomething() {
        QFETCH(int, index);
        const QIcon icon = ImageListIcon(index);
        QVERIFY(!icon.isNull());
        // The conversion gives plain, unpremultiplied colour values, so the alpha test and the
        // colour count mean the same for any source format.
        const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(16, 16));
        int opaque = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                if (qAlpha(px) > 128) ++opaque;
                // Transparent pixels are counted as a colour too, so a background and two other
                // shades are enough for the three required below.
                colours.insert(px);
            }
        }
        // A picture, not a blank or a single blot: something covered, more than one colour.
        QVERIFY2(opaque >= 30, qPrintable(QString::number(opaque)));
        QVERIFY(colours.size() >= 3);
    }

    void iconsCanBeToldApart() {
        // Two roles sharing one picture means a slot points at the wrong file.
        QSet<QByteArray> seen;
        for (int i = 0; i < kImageListCount; ++i) {
            const QImage image = ImageListIcon(i).pixmap(16, 16).toImage();
            // The byte array takes a copy of the pixels, so it stays valid in the set after the
            // image of this round is gone.
            const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            QVERIFY2(!seen.contains(bits), qPrintable(QString::number(i)));
            seen.insert(bits);
        }
    }

    void filesAreValidSixteenPixelDrawings() {
        const QStringList files = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
        QCOMPARE(files.size(), kImageListCount);
        for (const QString& name : files) {
            QSvgRenderer renderer(QStringLiteral(":/icons/") + name);
            QVERIFY2(renderer.isValid(), qPrintable(name));
            // A view box of exactly 16 by 16 lets one drawing unit fall on one pixel at the size
            // used here.
            QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 16, 16));
        }
    }

    void indexOutsideTheListGivesNoIcon_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        // Valid indexes run from 0 to kImageListCount - 1, so the count itself is the first one
        // past the end.
        QTest::newRow("past end") << kImageListCount;
    }
    void indexOutsideTheListGivesNoIcon() {
        QFETCH(int, index);
        QVERIFY(ImageListIcon(index).isNull());
    }
};

QTEST_MAIN(ImageListTest)
#include "tst_image_list.moc"
