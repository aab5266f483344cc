#pragma once
// The about box: product name and version.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zorvell::ui {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QPushButton* OKButton = nullptr;
};

inline TAboutBox* AboutBox = nullptr;

}  // namespace zorvell::ui
