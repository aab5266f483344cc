#pragma once
// The plain OK/Cancel dialog the program's own dialogs are built on: a fixed
// frame centred on the screen whenever it is shown, a bevel and two buttons.

#include <QDialog>

class QFrame;
class QPushButton;

namespace zorvell::ui {

class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);

    // The client area stays this size; the user cannot resize the dialog.
    void setClientSize(const QSize& size);

protected:
    void showEvent(QShowEvent* event) override;

    QFrame* Bevel1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// Only ever a base: the application creates no dialog of this class itself.
inline TOKBottomDlg* OKBottomDlg = nullptr;

}  // namespace zorvell::ui
