#pragma once
// The about box: the logo, product name and version, and the rights notices.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zorvell::ui {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

public slots:
    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;
};

inline TAboutBox* AboutBox = nullptr;

}  // namespace zorvell::ui
