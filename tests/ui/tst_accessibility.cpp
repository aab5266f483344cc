// The main window as a screen reader meets it, walked through the toolkit's
// accessibility tree in the process: every control that takes the focus has a
// name, the up-downs and the slider have values, hidden menu items stay out of
// the tree, and the chart describes what it shows.

#include "tst_main_form_support.h"

#include "ui/recent_files.h"
#include "ui/settings.h"
#include "ui/string_grid.h"
#include "view/chart_description.h"

#include <QAccessible>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QMenuBar>
#include <QSet>
#include <QSlider>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// Every interface below `root`, depth first.
void Walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& all, int depth = 0) {
    all << root;
    if (depth > 40) return;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* child = root->child(i)) Walk(child, all, depth + 1);
}

QList<QAccessibleInterface*> Tree(QObject* top) {
    QList<QAccessibleInterface*> all;
    Walk(QAccessible::queryAccessibleInterface(top), all);
    return all;
}

QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

const QString kSampleDescription =
    QStringLiteral("実測値 8 点、5 次の近似曲線、x \u22127 ～ 13、y \u221296 ～ 248、2次元表示");

}  // namespace

class TstAccessibility : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyFocusableControlHasAName();
    void controlsAreNamedByTheirHints_data();
    void controlsAreNamedByTheirHints();
    void upDownsAreSpinButtonsWithTheirPosition();
    void sliderHasItsAngle();
    void degreeListReadsItsChosenDegree();
    void coefficientCellsDescribeTheirUncertainty();
    void invalidCellIsDescribed();
    void hiddenRecentFileItemsStayOutOfTheTree();
    void chartDescribesWhatItShows();
};

void TstAccessibility::init() {
    InstallRecorders();
    SetRecentFilesSetting({});
    ShowForm();
}

void TstAccessibility::cleanup() {
    form_.reset();
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    UninstallRecorders();
}

// What Tab or Ctrl+Tab can reach, and every tool button, has a name without
// accelerator marks, and the walk from the window finds it.
void TstAccessibility::everyFocusableControlHasAName() {
    for (bool threeD : {false, true}) {
        Child<QCheckBox>(form_.get(), "chk3D")->setChecked(threeD);
        const QList<QAccessibleInterface*> tree = Tree(form_.get());
        QSet<QObject*> inTree;
        for (QAccessibleInterface* node : tree) inTree.insert(node->object());
        int checked = 0;
        for (QWidget* w : form_->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != form_.get()) continue;
            const bool focusable = (w->focusPolicy() & Qt::TabFocus) != 0;
            const bool toolButton = w->inherits("QToolButton") && w->parent() &&
                w->parent()->objectName() == QLatin1String("ToolBar1");
            if (!focusable && !toolButton) continue;
            // The editor inside a table belongs to its cell.
            if (w->parentWidget() &&
                w->parentWidget()->objectName() == QLatin1String("qt_scrollarea_viewport"))
                continue;
            QAccessibleInterface* node = Of(w);
            QVERIFY2(node, qPrintable(w->objectName()));
            const QString name = node->text(QAccessible::Name);
            QVERIFY2(
                !name.trimmed().isEmpty(),
                qPrintable(
                    QStringLiteral("no name: %1 (%2)").arg(w->objectName(), w->metaObject()->className())));
            QVERIFY2(!name.contains(QLatin1Char('&')), qPrintable(name));
            QVERIFY2(inTree.contains(w), qPrintable(w->objectName()));
            ++checked;
        }
        // The check box, the degree box, two tables, four up-downs, the tool
        // buttons, and in 3D the slider.
        QVERIFY2(checked >= 8 + 10 + (threeD ? 1 : 0), qPrintable(QString::number(checked)));
    }
}

void TstAccessibility::controlsAreNamedByTheirHints_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::newRow("parameter table") << "stgActual"
                                     << "パラメータテーブル" << int(QAccessible::Table);
    QTest::newRow("result table") << "stgResolved"
                                  << "計算結果テーブル" << int(QAccessible::Table);
    QTest::newRow("y maximum") << "udYMax"
                               << "Y軸の最大値" << int(QAccessible::SpinBox);
    QTest::newRow("y minimum") << "udYMin"
                               << "Y軸の最小値" << int(QAccessible::SpinBox);
    QTest::newRow("x minimum") << "udXMin"
                               << "X軸の最小値" << int(QAccessible::SpinBox);
    QTest::newRow("x maximum") << "udXMax"
                               << "X軸の最大値" << int(QAccessible::SpinBox);
    QTest::newRow("slider") << "trb3D"
                            << "3次元表示の俯瞰角度" << int(QAccessible::Slider);
    QTest::newRow("degree box") << "cmbDim"
                                << "次数選択リスト" << int(QAccessible::ComboBox);
    QTest::newRow("chart") << "Chart1"
                           << "メイン画面" << int(QAccessible::Chart);
    QTest::newRow("check box") << "chk3D"
                               << "3次元表示(A)" << int(QAccessible::CheckBox);
    // The degree label's accelerator mark is no part of what is read.
    QTest::newRow("degree label") << "Label2"
                                  << "次数(N)：" << int(QAccessible::StaticText);
}

void TstAccessibility::controlsAreNamedByTheirHints() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QAccessibleInterface* node = Of(Child<QWidget>(form_.get(), control.toLatin1().constData()));
    QVERIFY(node);
    QCOMPARE(node->text(QAccessible::Name), name);
    QCOMPARE(int(node->role()), role);
}

void TstAccessibility::upDownsAreSpinButtonsWithTheirPosition() {
    QAccessibleInterface* node = Of(Child<QWidget>(form_.get(), "udYMax"));
    QAccessibleValueInterface* value = node->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 50);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 4950);
    QCOMPARE(value->minimumStepSize().toInt(), 5);
    // What a screen reader reads is the axis end it sets, as the chart shows it.
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("248"));
    QCOMPARE(node->textInterface()->text(0, -1), QStringLiteral("248"));
    QCOMPARE(Of(Child<QWidget>(form_.get(), "udXMin"))->text(QAccessible::Value), QStringLiteral("\u22127"));

    // Its actions are its arrows: the margin moves and the view follows.
    QAccessibleActionInterface* actions = node->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    const ViewRange before = form_->viewRange();
    actions->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(form_->viewOptions().margins.yMax, 55);
    QCOMPARE(value->currentValue().toInt(), 55);
    QVERIFY(form_->viewRange().yMax != before.yMax);
    QCOMPARE(node->text(QAccessible::Value),
             QString::fromStdString(SpokenRangeLimit(static_cast<double>(form_->viewRange().yMax))));
    QVERIFY(node->text(QAccessible::Value) != QStringLiteral("248"));

    // A value set by the screen reader counts as the arrows' move.
    value->setCurrentValue(100);
    QCOMPARE(form_->viewOptions().margins.yMax, 100);
    QVERIFY(!form_->modified());
}

void TstAccessibility::sliderHasItsAngle() {
    Child<QCheckBox>(form_.get(), "chk3D")->setChecked(true);
    QAccessibleInterface* node = Of(Child<QSlider>(form_.get(), "trb3D"));
    QVERIFY(node->valueInterface());
    QCOMPARE(node->valueInterface()->currentValue().toInt(), 345);
    QVERIFY(!node->state().invisible);
}

void TstAccessibility::degreeListReadsItsChosenDegree() {
    QAccessibleInterface* node = Of(Child<QWidget>(form_.get(), "cmbDim"));
    QVERIFY(node->textInterface());
    QCOMPARE(node->textInterface()->text(0, node->textInterface()->characterCount()), QStringLiteral("5"));
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("5"));
    QVERIFY(node->valueInterface());
    QCOMPARE(node->valueInterface()->currentValue().toInt(), 5);
    Action(form_.get(), "mnuDim3")->trigger();
    QCOMPARE(node->textInterface()->text(0, -1), QStringLiteral("3"));
    QCOMPARE(node->valueInterface()->currentValue().toInt(), 3);
    // A value set by the screen reader is the user's pick, an undo step.
    node->valueInterface()->setCurrentValue(4);
    QCOMPARE(form_->coefCount(), 5);
    QVERIFY(Action(form_.get(), "mnuUndo")->isEnabled());
}

// Each coefficient cell has its standard error and interval as its
// description, its name unpadded; the pop-up menu shows them from the keyboard.
void TstAccessibility::coefficientCellsDescribeTheirUncertainty() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    auto* grid = Child<StringGrid>(form_.get(), "stgResolved");
    QAccessibleInterface* table = Of(grid);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 0);
    QVERIFY(cell);
    QVERIFY2(cell->text(QAccessible::Description).contains(QStringLiteral("標準誤差 ")),
             qPrintable(cell->text(QAccessible::Description)));
    QCOMPARE(cell->text(QAccessible::Description), grid->cellMark(1, 1).toolTip);
    QCOMPARE(cell->text(QAccessible::Name), grid->cell(1, 1).trimmed());
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    // The toolkit hands the header cells over unregistered: the cache takes
    // them, as it does every interface a screen reader is given.
    for (QAccessibleInterface* header : headers) QAccessible::registerAccessibleInterface(header);
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers[0]->text(QAccessible::Name), QStringLiteral("最小二乗法による解An"));
    QVERIFY(grid->cell(1, 0).startsWith(QLatin1Char(' ')));  // drawn as laid out

    // Tab to the table, the menu key, the item: a box with the figures.
    grid->setFocus();
    grid->setCurrentCell(1, 2);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* menu = Child<QMenu>(form_.get(), "pumResolved");
        QTRY_VERIFY(menu->isVisible());
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        menu->setActiveAction(Child<QAction>(form_.get(), "pumUncertainty"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard,
                            grid->visualRect(grid->model()->index(1, 0)).center());
    QApplication::sendEvent(grid->viewport(), &event);
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown, grid->cellMark(1, 2).toolTip);
}

// A text that is no number: the cell says why.
void TstAccessibility::invalidCellIsDescribed() {
    StringGrid* table = ParamGrid(form_.get());
    TypeIntoCell(table, 2, 3, QStringLiteral("x"));
    QAccessibleInterface* cell = Of(table)->tableInterface()->cellAt(2, 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("数値ではありません"));
}

// The four recent-file items that have no file are not listed as empty items.
void TstAccessibility::hiddenRecentFileItemsStayOutOfTheTree() {
    auto* mnuFile = Child<QMenu>(form_.get(), "mnuFile");
    const auto itemNames = [&] {
        QStringList names;
        QAccessibleInterface* menu = Of(mnuFile);
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* item = menu->child(i);
            if (item->role() != QAccessible::Separator) names << item->text(QAccessible::Name);
        }
        return names;
    };
    const QStringList withoutFiles{QStringLiteral("新規作成(N)"),
                                   QStringLiteral("開く(O)..."),
                                   QStringLiteral("上書き保存(S)"),
                                   QStringLiteral("名前を付けて保存(A)..."),
                                   QStringLiteral("図をファイルに出力(E)..."),
                                   QStringLiteral("印刷(P)"),
                                   QStringLiteral("終了(X)")};
    QCOMPARE(itemNames(), withoutFiles);

    // Opened files come in after the export item, newest first.
    const QString first = QStringLiteral(ZORVELL_TEST_DATA "/io/eight_points.csv");
    const QString second = QStringLiteral(ZORVELL_TEST_DATA "/ui/other_titles.csv");
    form_->OpenDataFile(first);
    form_->OpenDataFile(second);
    const QStringList names = itemNames();
    QCOMPARE(names.size(), withoutFiles.size() + 2);
    QCOMPARE(names.mid(0, 5), withoutFiles.mid(0, 5));
    QVERIFY2(names.at(5).contains(QStringLiteral("other_titles.csv")), qPrintable(names.at(5)));
    QVERIFY2(names.at(6).contains(QStringLiteral("eight_points.csv")), qPrintable(names.at(6)));
    QCOMPARE(names.mid(7), withoutFiles.mid(5));
    SetRecentFilesSetting({});
}

void TstAccessibility::chartDescribesWhatItShows() {
    QAccessibleInterface* chart = Of(Child<QWidget>(form_.get(), "Chart1"));
    QCOMPARE(chart->text(QAccessible::Description), kSampleDescription);

    // It follows the 3D view, the degree and the range ...
    Action(form_.get(), "mnu3D")->trigger();
    QCOMPARE(chart->text(QAccessible::Description),
             QStringLiteral("実測値 8 点、5 次の近似曲線、x \u22127 ～ 13、y \u221296 ～ 248、3次元表示"));
    Action(form_.get(), "mnu3D")->trigger();
    Action(form_.get(), "mnuDim2")->trigger();
    QVERIFY2(chart->text(QAccessible::Description)
                 .startsWith(QStringLiteral("実測値 8 点、2 次の近似曲線、x \u22127 ～ 13、")),
             qPrintable(chart->text(QAccessible::Description)));
    Action(form_.get(), "mnuMax")->trigger();
    const QString widest = chart->text(QAccessible::Description);
    QVERIFY2(widest.contains(QStringLiteral("x \u22122 ～ 8、")), qPrintable(widest));

    // ... and says so when New leaves the chart empty.
    Action(form_.get(), "mnuNew")->trigger();
    QVERIFY2(chart->text(QAccessible::Description).startsWith(QStringLiteral("実測値 0 点、近似曲線なし、")),
             qPrintable(chart->text(QAccessible::Description)));
}

QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
