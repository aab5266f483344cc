#pragma once
// A label that shows its accelerator underlined, with a focus target (its
// buddy, which the accelerator moves the focus to) or without one; a plain
// QLabel shows the "&" itself when it has no buddy.

#include <QLabel>

namespace zorvell::ui {

class AcceleratorLabel : public QLabel {
    Q_OBJECT
public:
    // A screen reader gets the caption as shown: "次数(N)：", not "次数(&N)：".
    explicit AcceleratorLabel(const QString& text, QWidget* parent = nullptr);

    // The text as shown: without the "&", the accelerator underlined.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zorvell::ui
