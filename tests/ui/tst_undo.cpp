// Undo and redo in the window, as a user works them: the 編集 menu with the
// names of its steps, the shortcuts, the cell editor's own undo first, the
// saved position, and a long random session undone to its start and redone
// to its end, with the result table, the chart and the fit-quality line
// showing after each what they showed at that position before.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "commands/state_record.h"
#include "core/number_text.h"
#include "io/cp932.h"
#include "tests/support/modified_rule.h"
#include "ui/colour_dialog.h"
#include "view/recalculation.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <random>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

class TstUndo : public MainFormTest {
    Q_OBJECT

private slots:
    void editMenuStandsBetweenFileAndView();
    void itemsNameTheirStepAndAreDisabledWithoutOne();
    void shortcutsUndoAndRedo();
    void viewCommandsAreNoSteps();
    void theEditorUndoesItsOwnTypingFirst();
    void anEditBackToItsTextIsNoStep();
    void escapeLeavesNoStepAndModifiedAsItWas_data();
    void escapeLeavesNoStepAndModifiedAsItWas();
    void redoOfEmptiedCellsEmptiesThemAgain();
    void theItemsNameTheStepsAroundAnEditBackAtItsText();
    void modifiedAtAndAwayFromTheSavedPosition();
    void undoBringsBackAnOpenedOverFile();
    void theQuestionFollowsTheDataAfterNewAndOpen_data();
    void theQuestionFollowsTheDataAfterNewAndOpen();
    void aLongRandomSessionUndoesToItsStartAndRedoesToItsEnd();
    void redoOfARowCommandShowsAndSavesItsFit();
    void aBurstOfUndoOverFailingFitsOpensNoBox();
    void anImportAtStartUpStaysAChangeAfterAnEditAndItsUndo();
    void theUndoItemSaysHowFarBackItReachesOnceStepsAreGone();

private:
    QAction* Undo() const { return Action(form_.get(), "mnuUndo"); }
    QAction* Redo() const { return Action(form_.get(), "mnuRedo"); }
    void Edit(int col, int row, const QString& text);
    // The result table and both series are what a recalculation of the
    // window's state gives now.
    void CheckShowsAFreshRecalculation();
    // What the result table, the chart and the fit-quality line show.
    struct Shown {
        QStringList coefficients;
        QString header;
        QList<QPointF> points, curve;
        QString quality;
        bool operator==(const Shown&) const = default;
    };
    Shown WhatIsShown() const;
    QString TempPath(const QString& name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
};

void TstUndo::Edit(int col, int row, const QString& text) {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, col, row, text);
    if (QLineEdit* editor = grid->inplaceEditor()) QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor closes after the key
}

void TstUndo::CheckShowsAFreshRecalculation() {
    auto state = std::make_unique<WorkingState>(form_->state());
    auto fresh = std::make_unique<Recalculation>();
    zorvell::Recalculate(*state, *fresh, form_->solver(), form_->viewOptions());
    QStringList texts;
    for (const auto& text : fresh->coefText) texts << QString::fromLatin1(text);
    QCOMPARE(ResultTexts(form_.get()), texts);
    // The series keep their points in ascending x.
    const auto ascending = [](QList<QPointF> list) {
        std::stable_sort(list.begin(), list.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
        return list;
    };
    QList<QPointF> points, curve;
    for (int i = 0; i < fresh->pointCount; ++i) points << QPointF(fresh->points[i].x, fresh->points[i].y);
    for (int i = 0; i < fresh->curveCount; ++i) curve << QPointF(fresh->curve[i].x, fresh->curve[i].y);
    QCOMPARE(SeriesPoints(form_->measuredSeries()), ascending(points));
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), ascending(curve));
}

TstUndo::Shown TstUndo::WhatIsShown() const {
    QCoreApplication::processEvents();  // the line is measured after the repaint
    return {ResultTexts(form_.get()), ResultGrid(form_.get())->cell(1, 0),
            SeriesPoints(form_->measuredSeries()), SeriesPoints(form_->calculatedSeries()),
            Child<QLabel>(form_.get(), "lblFitQuality")->text()};
}

void TstUndo::editMenuStandsBetweenFileAndView() {
    QStringList menus;
    for (QAction* item : form_->menuBar()->actions()) menus << item->text();
    QCOMPARE(
        menus.mid(0, 3),
        (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("表示(&V)")}));
    auto* edit = Child<QMenu>(form_.get(), "mnuEdit");
    QList<QAction*> items = edit->actions();
    QCOMPARE(items.size(), 7);
    QCOMPARE(items[0], Undo());
    QCOMPARE(items[1], Redo());
    QVERIFY(items[2]->isSeparator());
    // The pop-up menus' own actions, so shortcut and enabled state are one.
    QCOMPARE(items[3], Action(form_.get(), "pumPaste"));
    QCOMPARE(items[4], Action(form_.get(), "pumCopyTable"));
    QCOMPARE(items[5], Action(form_.get(), "pumCopyCoef"));
    QCOMPARE(items[6], Action(form_.get(), "pumCopyCentred"));
    QVERIFY(Child<QMenu>(form_.get(), "pumRow")->actions().contains(items[3]));
}

void TstUndo::itemsNameTheirStepAndAreDisabledWithoutOne() {
    QVERIFY(!Undo()->isEnabled());
    QVERIFY(!Redo()->isEnabled());
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す(&U)"));
    QCOMPARE(Redo()->text(), QStringLiteral("やり直し(&R)"));

    const struct {
        const char* item;
        QString name;
    } steps[] = {
        {"mnuAddRow", QStringLiteral("行追加")},    {"mnuInsertRow", QStringLiteral("行挿入")},
        {"mnuDeleteRow", QStringLiteral("行削除")}, {"mnuDim3", QStringLiteral("次数の変更")},
        {"mnuWallColorDefault", QString()},  // the walls have their start-up colours: nothing changes
    };
    QString last;
    for (const auto& step : steps) {
        Action(form_.get(), step.item)->trigger();
        if (!step.name.isEmpty()) last = step.name;
        QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: %1(&U)").arg(last));
        QVERIFY(Undo()->isEnabled());
    }
    Undo()->trigger();
    QCOMPARE(Redo()->text(), QStringLiteral("やり直し: 次数の変更(&R)"));
    QVERIFY(Redo()->isEnabled());
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: 行削除(&U)"));

    // What the menu shows: the step's name beside the command.
    auto* edit = Child<QMenu>(form_.get(), "mnuEdit");
    edit->popup(form_->mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    QVERIFY(!edit->actionGeometry(Undo()).isEmpty());
    edit->close();

    Edit(2, 2, QStringLiteral("7"));
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: セルの編集(&U)"));
    QVERIFY(!Redo()->isEnabled());  // a new step drops what could be redone
}

void TstUndo::shortcutsUndoAndRedo() {
    StringGrid* grid = ParamGrid(form_.get());
    Action(form_.get(), "mnuAddRow")->trigger();
    QCOMPARE(grid->rowCount(), 10);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid->rowCount(), 9);
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(grid->rowCount(), 10);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid->rowCount(), 9);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(grid->rowCount(), 10);
    QVERIFY(errors_.messages.isEmpty());
}

void TstUndo::viewCommandsAreNoSteps() {
    Action(form_.get(), "mnuAddRow")->trigger();
    const QString undoText = Undo()->text();
    for (const char* item :
         {"mnuLarge", "mnuSmall", "mnuMax", "mnu3D", "mnuAccurate", "mnuAccurate", "mnu3D"})
        Action(form_.get(), item)->trigger();
    QCOMPARE(Undo()->text(), undoText);
    // Undo keeps the view's margins: the range is that of the margins now.
    const MarginPositions margins = form_->viewOptions().margins;
    Undo()->trigger();
    QCOMPARE(form_->viewOptions().margins, margins);
    QCOMPARE(form_->state().Points.ParamCount, 8);
    CheckShowsAFreshRecalculation();
}

void TstUndo::theEditorUndoesItsOwnTypingFirst() {
    StringGrid* grid = ParamGrid(form_.get());
    Action(form_.get(), "mnuAddRow")->trigger();  // a step to undo afterwards
    TypeIntoCell(grid, 2, 2, QStringLiteral("45"));
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY(editor);
    QCOMPARE(form_->state().Points.Y(2), 45.0L);
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: セルの編集(&U)"));

    // Ctrl+Z undoes the typing in the editor, as a keystroke of the same edit:
    // the cell reads its old text again and the fit follows.
    while (editor->isUndoAvailable()) QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid->inplaceEditor(), editor);
    QCOMPARE(editor->text(), QStringLiteral("3"));
    QCOMPARE(form_->state().Points.Y(2), 3.0L);
    QCOMPARE(form_->state().Points.ParamCount, 9);
    CheckShowsAFreshRecalculation();

    // Nothing of its own left: Ctrl+Z closes the editor and undoes the last step.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!grid->inplaceEditor());
    QCOMPARE(form_->state().Points.ParamCount, 8);
    QCOMPARE(grid->cell(2, 2), QStringLiteral("3"));
    QVERIFY(!Undo()->isEnabled());
    CheckShowsAFreshRecalculation();
}

void TstUndo::anEditBackToItsTextIsNoStep() {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 1, 3, QStringLiteral("5"));
    QLineEdit* editor = grid->inplaceEditor();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("1"));  // x of point 3 is 1
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!grid->inplaceEditor());
    QCOMPARE(grid->cell(1, 3), QStringLiteral("1"));
    QVERIFY2(!Undo()->isEnabled(), qPrintable(Undo()->text()));
    // Each keystroke marked the data modified; ending where it started, the
    // edit changed nothing, Modified neither.
    QVERIFY(!form_->modified());
}

void TstUndo::escapeLeavesNoStepAndModifiedAsItWas_data() {
    QTest::addColumn<QString>("before");  // what came before the edit
    QTest::addColumn<bool>("modified");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("an edit") << "edit" << true;
    QTest::newRow("an edit, saved") << "save" << false;
    QTest::newRow("an undone row command") << "undone" << false;
}

void TstUndo::escapeLeavesNoStepAndModifiedAsItWas() {
    QFETCH(QString, before);
    QFETCH(bool, modified);
    if (before == QLatin1String("edit") || before == QLatin1String("save")) Edit(2, 1, QStringLiteral("81"));
    if (before == QLatin1String("save")) form_->SaveDataFile(TempPath(QStringLiteral("saved.csv")));
    if (before == QLatin1String("undone")) {
        Action(form_.get(), "mnuAddRow")->trigger();
        Undo()->trigger();
    }
    QCOMPARE(form_->modified(), modified);
    const QString undoText = Undo()->text();
    const bool canUndo = Undo()->isEnabled();
    const QString redoText = Redo()->text();
    const bool canRedo = Redo()->isEnabled();
    const Shown shown = WhatIsShown();

    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 2, 2, QStringLiteral("45"));
    QVERIFY(form_->modified());
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: セルの編集(&U)"));
    QVERIFY(!Redo()->isEnabled());  // the edit would drop what redo offers
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Escape);
    QCoreApplication::processEvents();

    QCOMPARE(grid->cell(2, 2), QStringLiteral("3"));
    QCOMPARE(form_->modified(), modified);
    QCOMPARE(Undo()->text(), undoText);
    QCOMPARE(Undo()->isEnabled(), canUndo);
    QCOMPARE(Redo()->text(), redoText);
    QCOMPARE(Redo()->isEnabled(), canRedo);
    QVERIFY(WhatIsShown() == shown);
    // Undo and redo go on from where the edit began.
    if (canRedo) {
        Redo()->trigger();
        QCOMPARE(form_->points().ParamCount, 9);
    } else if (canUndo) {
        Undo()->trigger();
        QCOMPARE(grid->cell(2, 1), QStringLiteral("80"));
        QCOMPARE(form_->modified(), before == QLatin1String("save"));  // away from the saved edit
    }
    QVERIFY(errors_.messages.isEmpty());
}

void TstUndo::redoOfEmptiedCellsEmptiesThemAgain() {
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(1, 2);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Delete);
    const Shown shown = WhatIsShown();
    QCOMPARE(grid->cell(1, 3), QString());
    Undo()->trigger();
    QCOMPARE(grid->cell(1, 2), QStringLiteral("0"));
    QCOMPARE(grid->cell(1, 3), QStringLiteral("1"));
    QCOMPARE(Redo()->text(), QStringLiteral("やり直し: 削除(&R)"));
    Redo()->trigger();
    QCOMPARE(grid->cell(1, 2), QString());
    QCOMPARE(grid->cell(1, 3), QString());
    QCOMPARE(grid->cell(2, 2), QStringLiteral("3"));
    QVERIFY(WhatIsShown() == shown);
    QVERIFY(form_->modified());
}

// While the open editor's cell is back at its text, closing it keeps no
// step: the items name the steps undo and redo take then.
void TstUndo::theItemsNameTheStepsAroundAnEditBackAtItsText() {
    StringGrid* grid = ParamGrid(form_.get());
    Action(form_.get(), "mnuAddRow")->trigger();
    Action(form_.get(), "mnuDim3")->trigger();
    Undo()->trigger();  // the degree change waits for a redo
    TypeIntoCell(grid, 2, 2, QStringLiteral("5"));
    QLineEdit* editor = grid->inplaceEditor();
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: セルの編集(&U)"));
    QVERIFY(!Redo()->isEnabled());
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("3"));  // y of point 2 is 3
    QCOMPARE(grid->inplaceEditor(), editor);
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: 行追加(&U)"));
    QVERIFY(Undo()->isEnabled());
    QCOMPARE(Redo()->text(), QStringLiteral("やり直し: 次数の変更(&R)"));
    QVERIFY(Redo()->isEnabled());
    // What the items name is what they do.
    Undo()->trigger();
    QVERIFY(!grid->inplaceEditor());
    QCOMPARE(form_->state().Points.ParamCount, 8);
    QCOMPARE(Redo()->text(), QStringLiteral("やり直し: 行追加(&R)"));

    // Back at its text with nothing before it: there is nothing to undo.
    TypeIntoCell(grid, 2, 2, QStringLiteral("4"));
    editor = grid->inplaceEditor();
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: セルの編集(&U)"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("3"));
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す(&U)"));
    QVERIFY(!Undo()->isEnabled());
    QCOMPARE(Redo()->text(), QStringLiteral("やり直し: 行追加(&R)"));
}

void TstUndo::modifiedAtAndAwayFromTheSavedPosition() {
    Edit(2, 1, QStringLiteral("81"));
    form_->SaveDataFile(TempPath(QStringLiteral("saved.csv")));
    QVERIFY(!form_->modified());
    Action(form_.get(), "mnuDim2")->trigger();  // a degree change is no change of the data
    QVERIFY(!form_->modified());
    Edit(2, 2, QStringLiteral("4"));
    QVERIFY(form_->modified());

    Undo()->trigger();  // only the degree changed since the save
    QVERIFY(!form_->modified());
    Undo()->trigger();  // the saved position
    QVERIFY(!form_->modified());
    Undo()->trigger();  // before the edit that was saved
    QVERIFY(form_->modified());
    QCOMPARE(ParamGrid(form_.get())->cell(2, 1), QStringLiteral("80"));
    // The discard question is the same as ever: asked while Modified is set.
    ModalAnswers modal;
    modal.add(ModalAnswers::Click(QMessageBox::Cancel));
    Action(form_.get(), "mnuNew")->trigger();
    QCOMPARE(modal.seen(), QStringList{QStringLiteral("ConfirmDiscardBox")});
    Redo()->trigger();
    QVERIFY(!form_->modified());
    Redo()->trigger();
    Redo()->trigger();
    QVERIFY(form_->modified());
}

void TstUndo::undoBringsBackAnOpenedOverFile() {
    const QString fileName = TempPath(QStringLiteral("other.csv"));
    Edit(2, 1, QStringLiteral("-12.5"));
    Action(form_.get(), "mnuDim3")->trigger();
    form_->SaveDataFile(fileName);
    Action(form_.get(), "mnuNew")->trigger();
    QCOMPARE(ParamGrid(form_.get())->rowCount(), 3);
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: 新規作成(&U)"));
    Undo()->trigger();
    QCOMPARE(ParamGrid(form_.get())->cell(2, 1), QStringLiteral("-12.5"));
    QCOMPARE(form_->coefCount(), 4);
    CheckShowsAFreshRecalculation();

    Edit(1, 1, QStringLiteral("-3"));
    const auto before = std::make_unique<WorkingState>(form_->state());
    form_->OpenDataFile(fileName);
    QCOMPARE(Undo()->text(), QStringLiteral("元に戻す: 開く(&U)"));
    Undo()->trigger();
    QCOMPARE(form_->state().XTexts, before->XTexts);
    QCOMPARE(form_->state().Points.X(1), -3.0L);
    QVERIFY(form_->modified());
    CheckShowsAFreshRecalculation();
    QVERIFY(errors_.messages.isEmpty());
}

void TstUndo::theQuestionFollowsTheDataAfterNewAndOpen_data() {
    QTest::addColumn<bool>("open");  // Open rather than New
    QTest::addColumn<QString>("after");  // e an edit, u undo, r redo, after the New or Open
    QTest::addColumn<bool>("asked");  // the question comes before the next New

    for (const bool open : {false, true}) {
        const char* name = open ? "Open" : "New";
        QTest::addRow("%s, edit, undo", name) << open << QStringLiteral("eu") << false;
        QTest::addRow("%s, undo, redo", name) << open << QStringLiteral("ur") << false;
        QTest::addRow("%s, edit, undo, redo", name) << open << QStringLiteral("eur") << true;
        QTest::addRow("%s, undo", name) << open << QStringLiteral("u") << true;  // the unsaved edit before it
    }
}

// An unsaved edit, then New or Open: afterwards the question before the next
// New comes only where the data differ from what the New or Open put there.
void TstUndo::theQuestionFollowsTheDataAfterNewAndOpen() {
    QFETCH(bool, open);
    QFETCH(QString, after);
    QFETCH(bool, asked);
    const QString fileName = TempPath(QStringLiteral("opened.csv"));
    form_->SaveDataFile(fileName);
    Edit(2, 1, QStringLiteral("81"));
    {
        ModalAnswers modal;
        modal.add(ModalAnswers::Click(QMessageBox::Ok));  // the question about the edit
        if (open) {
            modal.add(ModalAnswers::TypeFileName(fileName));
            Action(form_.get(), "mnuOpen")->trigger();
        } else {
            Action(form_.get(), "mnuNew")->trigger();
        }
        QCOMPARE(modal.seen().first(), QStringLiteral("ConfirmDiscardBox"));
        QVERIFY(modal.allUsed());
    }
    QVERIFY(!form_->modified());
    for (const QChar command : after) {
        if (command == QLatin1Char('e')) Edit(2, 2, QStringLiteral("77"));
        if (command == QLatin1Char('u')) Undo()->trigger();
        if (command == QLatin1Char('r')) Redo()->trigger();
    }
    ModalAnswers modal;
    modal.add(ModalAnswers::Click(QMessageBox::Cancel));
    Action(form_.get(), "mnuNew")->trigger();
    QCOMPARE(modal.seen(), asked ? QStringList{QStringLiteral("ConfirmDiscardBox")} : QStringList{});
    QCOMPARE(form_->modified(), asked);
    QVERIFY(errors_.messages.isEmpty());
}

// Two records of the undoable state are the same, Modified aside.
static bool SameState(const StateRecord& a, const StateRecord& b) {
    return a.rows == b.rows && a.coefCount == b.coefCount && a.appearance == b.appearance;
}

void TstUndo::aLongRandomSessionUndoesToItsStartAndRedoesToItsEnd() {
    std::mt19937 random(20261219);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto number = [&] { return QString::number((pick(20001) - 10000) / 1000.0, 'f', 3); };
    const QString fileName = TempPath(QStringLiteral("session.csv"));
    form_->SaveDataFile(fileName);  // an Open always finds a file

    // Every position of the history: its state and what is shown there;
    // the rule keeps what Modified follows.
    QList<StateRecord> states{RecordOf(form_->state())};
    QList<Shown> shown{WhatIsShown()};
    test::ModifiedRule rule;
    for (int round = 0; round < 150; ++round) {
        const int rows = form_->state().Points.ParamCount;
        bool counting = true;
        bool afresh = false;
        bool save = false;
        switch (pick(12)) {
        case 0:
        case 1:
            Edit(1 + pick(2), 1 + pick(rows), pick(8) ? number() : ParamGrid(form_.get())->cell(1, 1));
            break;
        case 2: Action(form_.get(), "mnuAddRow")->trigger(); break;
        case 3:
            ParamGrid(form_.get())->setCurrentCell(1, 1 + pick(rows));
            Action(form_.get(), "mnuInsertRow")->trigger();
            break;
        case 4:
            ParamGrid(form_.get())->setCurrentCell(2, 1 + pick(rows));
            Action(form_.get(), "mnuDeleteRow")->trigger();
            break;
        case 5: {
            QString text;
            for (int i = 0, n = 2 + pick(4); i < n; ++i) text += number() + '\t' + number() + '\n';
            QGuiApplication::clipboard()->setText(text);
            ParamGrid(form_.get())->setCurrentCell(1, pick(2) ? 1 : 1 + pick(rows));
            Action(form_.get(), "pumPaste")->trigger();
            break;
        }
        case 6:
            counting = false;
            Action(form_.get(), QStringLiteral("mnuDim%1").arg(1 + pick(6)).toLatin1().constData())
                ->trigger();
            break;
        case 7: {
            const QString title = QStringLiteral("題 %1").arg(pick(3));
            auto ran = WhenModalShows([title](QDialog* dialog) {
                dialog->findChild<QPlainTextEdit*>(QStringLiteral("memMainTitle"))->setPlainText(title);
                dialog->accept();
            });
            Action(form_.get(), "mnuGrpTitle")->trigger();
            QVERIFY(*ran);
            break;
        }
        case 8: {
            const QColor colour = pick(2) ? QColor(Qt::red) : QColor(Qt::darkBlue);
            auto ran = WhenModalShows([colour](QDialog* dialog) {
                qobject_cast<QColorDialog*>(dialog)->setCurrentColor(colour);
                dialog->accept();
            });
            Action(form_.get(), pick(2) ? "mnuTitleColor" : "mnuBackWallColor")->trigger();
            QVERIFY(*ran);
            break;
        }
        case 9:
            counting = false;
            Action(form_.get(), pick(2) ? "mnuLblColorDefault" : "mnuWallColorDefault")->trigger();
            break;
        case 10: {
            counting = false;
            afresh = true;
            ModalAnswers modal;
            modal.add(ModalAnswers::Click(QMessageBox::Ok));  // the discard question, when asked
            if (pick(2))
                Action(form_.get(), "mnuNew")->trigger();
            else
                form_->OpenDataFile(fileName);
            break;
        }
        case 11:
            // A table with a text that is no number is not saved.
            try {
                form_->SaveDataFile(fileName);
                save = true;
            } catch (const ConversionError&) {
            }
            break;
        }
        QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
        // A command that changed nothing the user sees is no step; it may
        // have read values anew from the same texts, which this position
        // holds from now on, and what is shown here now is what comes back.
        const StateRecord now = RecordOf(form_->state());
        if (!SameUndoableState(states.last(), form_->state())) {
            states << now;
            shown << WhatIsShown();
            rule.Step(counting, afresh);
        } else {
            states.last() = now;
            shown.last() = WhatIsShown();
            if (afresh) rule.FreshHere();  // a New or an Open that changed nothing
        }
        if (save) rule.SavedHere();
        // The commands leave Modified as the same rule has it.
        QCOMPARE(rule.Last(), states.size() - 1);
        QCOMPARE(form_->modified(), rule.ChangedAt(rule.Last()));
    }
    QVERIFY(states.size() > 60);

    const int end = states.size() - 1;
    for (int here = end - 1; here >= 0; --here) {
        QVERIFY2(Undo()->isEnabled(), qPrintable(QString::number(here)));
        Undo()->trigger();
        QVERIFY2(SameState(RecordOf(form_->state()), states[here]), qPrintable(QString::number(here)));
        QCOMPARE(form_->modified(), rule.ChangedAt(here));
        QVERIFY2(WhatIsShown() == shown[here], qPrintable(QString::number(here)));
    }
    QVERIFY(!Undo()->isEnabled());
    for (int here = 1; here <= end; ++here) {
        QVERIFY(Redo()->isEnabled());
        Redo()->trigger();
        QVERIFY2(SameState(RecordOf(form_->state()), states[here]), qPrintable(QString::number(here)));
        QCOMPARE(form_->modified(), rule.ChangedAt(here));
        QVERIFY2(WhatIsShown() == shown[here], qPrintable(QString::number(here)));
    }
    QVERIFY(!Redo()->isEnabled());
    QVERIFY(errors_.messages.isEmpty());
}

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Six points near x = 1E8, `shift` apart from the next paste's: their tenth
// powers overflow the program's single-precision sums at degree 5.
QString FarPoints(int shift) {
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("%1\t%2\n").arg(100000000 + 10 * shift + i).arg(i % 3 + 1);
    return text;
}

}  // namespace

void TstUndo::redoOfARowCommandShowsAndSavesItsFit() {
    // 行追加 leaves the sample's fit on the screen; undo and redo bring back
    // that picture, not a fit of the table with its new zero row.
    Action(form_.get(), "mnuAddRow")->trigger();
    const Shown added = WhatIsShown();
    const QString addedFile = TempPath(QStringLiteral("added.csv"));
    form_->SaveDataFile(addedFile);
    const QString text = QString::fromStdString(DecodeCp932(FileBytes(addedFile).toStdString()));
    QVERIFY2(text.contains(QStringLiteral("0次=-1.10120495313144")), qPrintable(text));

    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid->rowCount(), 9);
    QVERIFY(WhatIsShown() == added);  // the sample's fit, before the add as after it
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(grid->rowCount(), 10);
    QVERIFY(WhatIsShown() == added);
    const QString redoneFile = TempPath(QStringLiteral("redone.csv"));
    form_->SaveDataFile(redoneFile);
    QCOMPARE(FileBytes(redoneFile), FileBytes(addedFile));
    QVERIFY(errors_.messages.isEmpty());
}

void TstUndo::aBurstOfUndoOverFailingFitsOpensNoBox() {
    const StateRecord start = RecordOf(form_->state());
    const Shown startShown = WhatIsShown();
    StringGrid* grid = ParamGrid(form_.get());
    for (int paste = 0; paste < 3; ++paste) {
        QGuiApplication::clipboard()->setText(FarPoints(paste));
        grid->setCurrentCell(1, 1);
        Action(form_.get(), "pumPaste")->trigger();
    }
    QCOMPARE(errors_.messages.size(), 3);  // each paste said why its fit failed
    const StateRecord pasted = RecordOf(form_->state());
    const auto line = [this] {
        return QTextDocumentFragment::fromHtml(Child<QLabel>(form_.get(), "lblFitQuality")->text())
            .toPlainText();
    };

    // Keys in a row, as a user presses them: each reaches its command and no
    // box waits for an answer. Once with the pictures shown there, once
    // after a zoom, when each state is fitted again in the new view.
    for (const bool zoomed : {false, true}) {
        errors_.messages.clear();
        ModalAnswers modal;  // records any dialog that opens
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(line().contains(QStringLiteral("近似に失敗")), qPrintable(line()));
        for (int key = 0; key < 2; ++key) QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(SameState(RecordOf(form_->state()), start));
        if (!zoomed) QVERIFY(WhatIsShown() == startShown);
        for (int key = 0; key < 3; ++key) QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(SameState(RecordOf(form_->state()), pasted));
        QVERIFY2(line().contains(QStringLiteral("近似に失敗")), qPrintable(line()));
        QCOMPARE(modal.seen(), QStringList{});
        QCOMPARE(errors_.messages, QStringList{});
        Action(form_.get(), "mnuLarge")->trigger();  // the zoom's own fit fails and says so
    }
}

void TstUndo::anImportAtStartUpStaysAChangeAfterAnEditAndItsUndo() {
    // A plain column file named on the command line is read after the
    // question; its points are no data file's, so they count as changed.
    const QString columns = TempPath(QStringLiteral("columns.csv"));
    {
        QFile file(columns);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1,2\n3,5\n4,4\n6,9\n");
    }
    {
        ModalAnswers modal;
        modal.add(ModalAnswers::Click(QMessageBox::Ok));
        form_->OpenFileAtStartUp(columns);
        QCOMPARE(modal.seen(), QStringList{QStringLiteral("PointColumnsQuestion")});
    }
    QCOMPARE(form_->state().Points.ParamCount, 4);
    QVERIFY(form_->modified());
    QVERIFY(!Undo()->isEnabled());  // the history begins here
    Edit(2, 1, QStringLiteral("7"));
    Undo()->trigger();
    QCOMPARE(ParamGrid(form_.get())->cell(2, 1), QStringLiteral("2"));
    QVERIFY(form_->modified());
    for (const char* command : {"mnuNew", "mnuOpen", "mnuExit"}) {
        ModalAnswers modal;
        modal.add(ModalAnswers::Click(QMessageBox::Cancel));
        Action(form_.get(), command)->trigger();
        QCOMPARE(modal.seen(), QStringList{QStringLiteral("ConfirmDiscardBox")});
        QVERIFY(form_->isVisible());
    }
    QCOMPARE(form_->state().Points.ParamCount, 4);
}

void TstUndo::theUndoItemSaysHowFarBackItReachesOnceStepsAreGone() {
    // The sample is saved, then pasted over with tables of 1000 rows until
    // the history has forgotten its oldest steps, the saved one among them.
    form_->SaveDataFile(TempPath(QStringLiteral("sample.csv")));
    QVERIFY(Undo()->statusTip().isEmpty());
    const QRegularExpression reach(
        QStringLiteral("元に戻せるのはあと (\\d+) 手順です（履歴がメモリの上限 64 MiB "
                       "を超えたため、それより古い (\\d+) 手順は破棄しました）"));
    int pastes = 0;
    while (!reach.match(Undo()->toolTip()).hasMatch()) {
        QVERIFY2(pastes < 1000, "the history keeps every step");
        QString text;
        for (int i = 0; i < 1000; ++i)
            text += QStringLiteral("%1\t%2\n")
                        .arg(static_cast<double>(i + pastes) / 7, 0, 'g', 15)
                        .arg(static_cast<double>(pastes) / 3 - i, 0, 'g', 15);
        QGuiApplication::clipboard()->setText(text);
        ParamGrid(form_.get())->setCurrentCell(1, 1);
        Action(form_.get(), "pumPaste")->trigger();
        ++pastes;
    }
    QVERIFY(errors_.messages.isEmpty());
    const QRegularExpressionMatch match = reach.match(Undo()->toolTip());
    const int kept = match.captured(1).toInt();
    QCOMPARE(kept + match.captured(2).toInt(), pastes);
    QVERIFY2(kept >= 100, qPrintable(Undo()->toolTip()));
    QCOMPARE(Undo()->statusTip(), Undo()->toolTip());
    // Undo reaches exactly that far, and the data there are not the saved
    // ones: the saved position is gone, the data stay changed.
    for (int step = 0; step < kept; ++step) {
        QVERIFY(Undo()->isEnabled());
        Undo()->trigger();
        QVERIFY(form_->modified());
    }
    QVERIFY(!Undo()->isEnabled());
    QVERIFY(reach.match(Undo()->toolTip()).captured(1) == QStringLiteral("0"));
    QCOMPARE(form_->state().Points.ParamCount, 1000);
}

QTEST_MAIN(TstUndo)
#include "tst_undo.moc"
