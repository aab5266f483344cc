#pragma once
// Shared pieces of the main-window tests: the fixture they derive from, which
// gives each test a fresh window with the error box replaced by a recorder,
// and helpers that reach controls by name and type into the parameter table
// the way a user does.

#include "chart/chart_model.h"
#include "core/fp_environment.h"
#include "core/degree_rules.h"
#include "core/point_table.h"
#include "core/working_state.h"
#include "ui/about_box.h"
#include "ui/error_boundary.h"
#include "ui/main_form.h"
#include "ui/settings.h"
#include "ui/string_grid.h"
#include "ui/title_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>

namespace zorvell::ui::testing {

// Records what the error box would have shown.
struct ErrorRecorder {
    QStringList messages;

    void install() {
        messages.clear();
        SetErrorPresenter([this](QWidget*, const QString& message) { messages << message; });
    }
    static void uninstall() { SetErrorPresenter({}); }
};

// Records the names of the handlers the error boundary entered, in order, and
// the last one; a handler may run another one (the 3D menu item flips the
// check box, whose handler follows).
struct HandlerRecorder {
    QByteArray last;
    QList<QByteArray> entered;

    void install() {
        last.clear();
        entered.clear();
        SetHandlerObserver([this](const char* handler) {
            last = handler;
            entered << QByteArray(handler);
        });
    }
    static void uninstall() { SetHandlerObserver({}); }
};

// The offscreen platform warns about every top-level window with size
// constraints and about what pop-ups ask of it; that says nothing about the
// program, so it is dropped.
inline void QuietenOffscreenPlatform() {
    static QtMessageHandler previous = nullptr;
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // Pop-up menus ask for these too.
            static const QLatin1String unsupported[] = {
                QLatin1String("This plugin does not support propagateSizeHints()"),
                QLatin1String("This plugin does not support raise()"),
                QLatin1String("This plugin does not support grabbing the keyboard"),
            };
            for (const QLatin1String& text : unsupported)
                if (message == text) return;
            if (previous) previous(type, context, message);
        });
}

// The window tests keep the program's settings in a temporary folder of
// their own, never in the user's.
inline QString TestSettingsFolder() {
    static QTemporaryDir folder;
    static const bool set = (SetSettingsFolder(folder.path()), true);
    Q_UNUSED(set);
    return folder.path();
}

// A main window with its two dialogs, as the program creates them at start-up.
inline std::unique_ptr<TMainForm> NewShownForm() {
    TestSettingsFolder();
    auto form = std::make_unique<TMainForm>();
    MainForm = form.get();
    AboutBox = new TAboutBox(form.get());
    TitleDlg = new TTitleDlg(form.get());
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("main window not exposed");
    return form;
}

// Runs `act` on the next modal dialog once it is shown, while the command
// that opened it waits in the dialog's own event loop. Returns a flag that
// tells whether `act` ran.
inline std::shared_ptr<bool> WhenModalShows(std::function<void(QDialog*)> act) {
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, ran] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *ran = true;
        act(dialog);
    });
    timer->start();
    return ran;
}

template <typename T = QObject>
T* Child(QObject* form, const char* name) {
    T* child = form->findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return child;
}

inline QAction* Action(QObject* form, const char* name) { return Child<QAction>(form, name); }
inline StringGrid* ParamGrid(QObject* form) { return Child<StringGrid>(form, "stgActual"); }
inline StringGrid* ResultGrid(QObject* form) { return Child<StringGrid>(form, "stgResolved"); }
inline QComboBox* DegreeCombo(QObject* form) { return Child<QComboBox>(form, "cmbDim"); }

inline QStringList ComboItems(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Column 1 of the result table, rows 1 ... 21.
inline QStringList ResultTexts(QObject* form) {
    QStringList texts;
    for (int row = 1; row <= kMaxCoefs; ++row) texts << ResultGrid(form)->cell(1, row);
    return texts;
}

// The chart's colours as the chart model holds them, in ChartColours order.
inline QList<Colour> ChartModelColours(TMainForm& form) {
    chart::ChartModel& m = form.chartModel();
    return {m.gradientStartColour(),
            m.gradientEndColour(),
            m.titleColour(),
            m.bottomAxis().labelsColour(),
            m.bottomAxis().titleColour(),
            m.leftAxis().labelsColour(),
            m.leftAxis().titleColour(),
            form.measuredSeries().colour(),
            form.calculatedSeries().colour(),
            m.backWallColour(),
            m.bottomWallColour(),
            m.leftWallColour()};
}

inline QList<QPointF> SeriesPoints(const chart::Series& series) {
    QList<QPointF> points;
    for (int i = 0; i < series.count(); ++i) points << series.point(i);
    return points;
}

// Degrees K (1 ... 20) whose menu item is enabled, resp. checked.
inline QList<int> EnabledDegreeItems(QObject* form) {
    QList<int> degrees;
    for (int k = 1; k <= 20; ++k)
        if (Action(form, ("mnuDim" + QByteArray::number(k)).constData())->isEnabled()) degrees << k;
    return degrees;
}

inline QList<int> CheckedDegreeItems(QObject* form) {
    QList<int> degrees;
    for (int k = 1; k <= 20; ++k)
        if (Action(form, ("mnuDim" + QByteArray::number(k)).constData())->isChecked()) degrees << k;
    return degrees;
}

inline QStringList Range(int first, int last) {
    QStringList texts;
    for (int i = first; i <= last; ++i) texts << QString::number(i);
    return texts;
}

// A change of the window's working state made outside every command, as a
// test's starting point: the window shows the changed state, refitted only
// when asked.
inline void ChangeState(TMainForm& form, const std::function<void(WorkingState&)>& change,
                        bool recalculate = false) {
    auto state = std::make_unique<WorkingState>(form.state());
    change(*state);
    form.ReplaceWorkingState(*state, recalculate);
}

// Replaces the points with `count` points (x(i), y(i)), i = 1 ... count,
// without any command, then lets the window show them the way a command that
// changes the set of points would. CoefCount stays, lowered to what the
// points allow.
template <typename X, typename Y>
void SetPoints(TMainForm& form, int count, X x, Y y) {
    ChangeState(form, [&](WorkingState& s) {
        PointTable& t = s.Points;
        t.Reset();
        t.ParamCount = static_cast<std::int32_t>(count);
        for (int i = 1; i <= count; ++i) {
            t.SetX(i, static_cast<long double>(x(i)));
            t.SetY(i, static_cast<long double>(y(i)));
        }
        s.WritePointTexts();
        ClampCoefCount(t, CoefLimit(t));
    });
}

inline void SetPoints(TMainForm& form, std::initializer_list<long double> xs,
                      std::initializer_list<long double> ys) {
    SetPoints(
        form, static_cast<int>(xs.size()), [&](int i) { return xs.begin()[i - 1]; },
        [&](int i) { return ys.begin()[i - 1]; });
}

// Types `text` into `widget` as key presses that carry the characters, as an
// input method hands over Japanese text (QTest::keyClicks takes Latin-1 only).
inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Types `keys` into cell (col, row) of the parameter table as a user does:
// the first key opens the in-place editor on the selected cell, the rest go
// to the editor.
inline void TypeIntoCell(StringGrid* grid, int col, int row, const QString& keys) {
    grid->setFocus();
    grid->setCurrentCell(col, row);
    if (QLineEdit* open = grid->inplaceEditor())
        QTest::keyClick(open, Qt::Key_Return);  // close an editor left open on another cell
    grid->setCurrentCell(col, row);
    QTest::keyClicks(grid, keys.left(1));
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY2(editor, "the first key opens the in-place editor");
    if (keys.size() > 1) QTest::keyClicks(editor, keys.mid(1));
}

// What the screen shows of `widget` right now, from the window's backing
// store: unlike grab(), which paints the widget afresh, this shows parts that
// were not repainted after a change.
inline QImage ScreenImage(QWidget* widget) {
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    const QPixmap shot =
        window->screen()->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height());
    return shot.toImage();
}

// A widget as it paints itself now, in plain RGB.
inline QImage Rendered(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Cell (col, row) of `grid` in the grid's own coordinates.
inline QRect CellRect(StringGrid* grid, int col, int row) {
    const QRect r = grid->visualRect(grid->model()->index(row - 1, col - 1));
    return QRect(grid->viewport()->mapTo(grid, r.topLeft()), r.size());
}

// The pixels of `image` in red as the warnings draw it: clRed, anti-aliased
// at the edges.
inline int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) ++count;
        }
    return count;
}

// Opens the editor on cell (col, row) and deletes its whole text at once.
inline void EmptyCell(StringGrid* grid, int col, int row) {
    grid->setFocus();
    grid->setCurrentCell(col, row);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY2(editor, "F2 opens the in-place editor");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
}

// What the window tests share: the floating-point environment and a quiet
// offscreen platform for the whole run, then for every test a fresh window
// whose error box and handler observer are replaced by the recorders, closed
// again after the test. A test class that needs more declares its own
// initTestCase(), init() or cleanup() slot, which takes the place of the one
// here, and does its part around the steps below.
class MainFormTest : public QObject {
    Q_OBJECT

protected:
    static void SetUpTestCase() {
        SetupFloatingPointEnvironment();
        QuietenOffscreenPlatform();
    }

    void InstallRecorders() {
        errors_.install();
        handlers_.install();
    }
    static void UninstallRecorders() {
        ErrorRecorder::uninstall();
        HandlerRecorder::uninstall();
    }

    void ShowForm() { form_ = NewShownForm(); }

    // Closes the window, which takes its two dialogs and the pointers to all
    // three with it, then takes the recorders out.
    // The bands are a remembered setting: one a test turned on does not carry
    // over into the next test's window.
    void TearDownForm() {
        form_.reset();
        SetBandsSetting(false);
        UninstallRecorders();
    }

    std::unique_ptr<TMainForm> form_;
    ErrorRecorder errors_;
    HandlerRecorder handlers_;

    // Qt Test runs these for the derived test class too; any other private
    // slot here would be taken for a test.
private slots:
    void initTestCase() { SetUpTestCase(); }
    void init() {
        InstallRecorders();
        ShowForm();
    }
    void cleanup() { TearDownForm(); }
};

}  // namespace zorvell::ui::testing
