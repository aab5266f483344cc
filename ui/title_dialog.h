#pragma once
// The dialog that edits the chart's main title and axis titles.

#include "ui/ok_cancel_dialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zorvell::ui {

class AcceleratorLabel;

class TTitleDlg : public TOKBottomDlg {
    Q_OBJECT
public:
    explicit TTitleDlg(QWidget* parent = nullptr);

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
