#pragma once
// Bringing the main window up as the program does, for the window benchmarks
// and the start-up probe.

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

#include "bench/bench_points.h"
#include "ui/about_box.h"
#include "ui/main_form.h"
#include "ui/settings.h"
#include "core/product.h"
#include "ui/title_dialog.h"

namespace zorvell::bench {

// Before the QApplication: without a display the window lives offscreen,
// and the offscreen platform's note on every new window stays out of the tables.
inline void UseOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
        previous(type, context, message);
    });
}

// The three forms as start-up creates them; the dialogs belong to the main window.
inline std::unique_ptr<ui::TMainForm> CreateForms() {
    QApplication::setApplicationName(QString::fromUtf8(ProductTitle));
    qApp->setProperty("helpFile", QString::fromLatin1(HelpFileName));
    // The program's own arithmetic, whatever the user chose in the window.
    static QTemporaryDir settingsFolder;
    ui::SetSettingsFolder(settingsFolder.path());
    auto mainForm = std::make_unique<ui::TMainForm>();
    ui::MainForm = mainForm.get();
    ui::AboutBox = new ui::TAboutBox(ui::MainForm);
    ui::TitleDlg = new ui::TTitleDlg(ui::MainForm);
    return mainForm;
}

// Shows the window and returns once it has been painted: the chart, the last
// of its big controls, has had its paint event.
inline void ShowAndWaitForPaint(QWidget& window) {
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) seen = true;
            return false;
        }
    } paintSeen;
    QWidget* chart = window.findChild<QWidget*>("Chart1");
    QWidget* watched = chart ? chart : &window;
    watched->installEventFilter(&paintSeen);
    window.show();
    for (int round = 0; round < 1000 && !paintSeen.seen; ++round) QApplication::processEvents();
    watched->removeEventFilter(&paintSeen);
}

// n points (see LoadBenchPoints) in the parameter table at the given degree,
// as if typed in and chosen from the degree menu: refitted and redrawn.
inline void LoadPointsIntoWindow(ui::TMainForm& form, int n, int degree) {
    auto state = std::make_unique<WorkingState>(form.state());
    LoadBenchPoints(state->Points, n);
    state->WritePointTexts();
    form.ReplaceWorkingState(*state);
    form.findChild<QAction*>(QStringLiteral("mnuDim%1").arg(degree))->trigger();
    QApplication::processEvents();
}

}  // namespace zorvell::bench
