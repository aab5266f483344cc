#pragma once
// The dialog that edits the chart's main title and axis titles.

#include "ui/ok_cancel_dialog.h"

#include <QStringList>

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

    // The three fields differ from the titles of the working state.
    bool TitlesChanged() const;

    // The main-title lines the memo holds: its paragraphs, however the box
    // wraps them on screen. A last line left empty by a final line break
    // does not count, so an empty memo holds no line.
    QStringList MemoLines() const;

    // Loads the titles of the working state into the three fields.
    void LoadTitles();

public slots:
    void FormActivate();
    void OKBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AcceleratorLabel* Label1 = nullptr;
    QPlainTextEdit* memMainTitle = nullptr;
    AcceleratorLabel* Label2 = nullptr;
    QLineEdit* edtXTitle = nullptr;
    AcceleratorLabel* Label3 = nullptr;
    QLineEdit* edtYTitle = nullptr;
    QPushButton* HelpBtn = nullptr;
};

inline TTitleDlg* TitleDlg = nullptr;

}  // namespace zorvell::ui
