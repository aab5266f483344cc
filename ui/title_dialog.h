#pragma once
// The dialog that edits the chart's main title and axis titles.

#include "core/chart_appearance.h"
#include "ui/ok_cancel_dialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zorvell::ui {

class AcceleratorLabel;

class TTitleDlg : public TOKBottomDlg {
    Q_OBJECT
public:
    explicit TTitleDlg(QWidget* parent = nullptr);
    ~TTitleDlg() override;

    // Shows the dialog and waits until it closes. It blocks only the main
    // window, so a help window opened from it stays usable.
    int ShowModal();

    // The three fields differ from the titles the dialog was given.
    bool TitlesChanged() const;
    // The titles as the three fields hold them.
    ChartTitles EditedTitles() const;

    // The main-title lines the memo holds: its paragraphs, however the box
    // wraps them on screen. A last line left empty by a final line break
    // does not count, so an empty memo holds no line.
    QStringList MemoLines() const;

    // Takes the titles to edit and loads them into the three fields; every
    // showing loads them again.
    void LoadTitles(const ChartTitles& titles);

public slots:
    void FormActivate();
    void OKBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowTitles();
    // Marks, as they are typed, the characters a data file cannot hold (code
    // page 932 lacks them): each on a pale red ground with a red line under
    // it, and lblUnsavable names them below the boxes.
    void MarkUnsavableCharacters();

    ChartTitles titles_;
    AcceleratorLabel* Label1 = nullptr;
    QPlainTextEdit* memMainTitle = nullptr;
    AcceleratorLabel* Label2 = nullptr;
    QLineEdit* edtXTitle = nullptr;
    AcceleratorLabel* Label3 = nullptr;
    QLineEdit* edtYTitle = nullptr;
    QLabel* lblUnsavable = nullptr;
    QPushButton* HelpBtn = nullptr;
};

inline TTitleDlg* TitleDlg = nullptr;

}  // namespace zorvell::ui
