#pragma once
// The box as the main window shows it, in six pictures: the window's sample
// (8 points, degree 5) and 1000 points at degree 20, each at the angles 320,
// 345 and 360, drawn at the window's chart size. The reference images in
// tests/data/chart3d hold these pictures as an earlier drawing made them;
// chart3d_references writes them again.

#include "bench/bench_points.h"
#include "bench/bench_window.h"
#include "chart/chart_model.h"
#include "chart/chart_renderer.h"
#include "chart/chart_widget.h"
#include "core/fp_environment.h"
#include "ui/main_form.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <vector>

namespace zorvell::chart::test {

struct BoxPicture {
    QString name;  // the reference file's name without ".png"
    QImage image;
};

inline QString BoxPictureFolder() { return QStringLiteral(ZORVELL_TEST_DATA "/chart3d"); }

// Needs a QApplication; brings the main window up offscreen for the while.
inline std::vector<BoxPicture> RenderBoxPictures() {
    SetupFloatingPointEnvironment();
    auto form = bench::CreateForms();
    bench::ShowAndWaitForPaint(*form);
    ChartWidget* widget = form->findChild<ChartWidget*>(QStringLiteral("Chart1"));
    ChartModel& model = *widget->model();
    const QSize size = widget->contentsRect().size();

    std::vector<BoxPicture> pictures;
    auto renderAngles = [&](const QString& data) {
        model.setView3D(true);
        for (int angle : {320, 345, 360}) {
            model.setElevation(angle);
            model.setRotation(angle);
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            RenderChart(model, painter, QRectF(QPointF(0, 0), size));
            painter.end();
            pictures.push_back({QStringLiteral("%1-%2").arg(data).arg(angle), image});
        }
        model.setView3D(false);
    };
    renderAngles(QStringLiteral("sample"));
    bench::LoadPointsIntoWindow(*form, 1000, 20);
    renderAngles(QStringLiteral("points1000"));
    form.reset();
    QApplication::processEvents();
    return pictures;
}

}  // namespace zorvell::chart::test
