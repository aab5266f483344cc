#pragma once
// A label that shows its accelerator underlined without having a focus
// target. A plain QLabel shows the "&" itself when it has no buddy.

#include <QLabel>

namespace zorvell::ui {

class AcceleratorLabel : public QLabel {
    Q_OBJECT
public:
    // A screen reader gets the caption as shown: "次数(D)：", not "次数(&D)：".
    explicit AcceleratorLabel(const QString& text, QWidget* parent = nullptr);

    // The text as shown: without the "&", the accelerator underlined.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zorvell::ui
