// Writes the box's reference pictures (see box_pictures.h) into
// tests/data/chart3d. Run it only when the drawing is meant to change and
// the new pictures have been looked at.

#include "box_pictures.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    zorvell::bench::UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QString folder = zorvell::chart::test::BoxPictureFolder();
    QDir().mkpath(folder);
    for (const auto& picture : zorvell::chart::test::RenderBoxPictures()) {
        const QString file = folder + QLatin1Char('/') + picture.name + QStringLiteral(".png");
        if (!picture.image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
