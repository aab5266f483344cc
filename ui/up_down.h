#pragma once

#include <QWidget>

class QTimer;

namespace zorvell::ui {

class UpDownAccessible;

// Up-down control without a companion edit box: two arrow buttons moving a position
// within minimum..maximum by the increment, without wrap-around. Tab reaches it;
// while it has the focus a frame shows it, and the arrow keys work as its
// buttons do (Up and Right raise the position, Down and Left lower it).
class UpDown : public QWidget {
    Q_OBJECT
public:
    // Qt::Vertical: up/down arrows stacked; Qt::Horizontal: left/right arrows side by side.
    explicit UpDown(Qt::Orientation arrows, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return orientation_; }

    int minimum() const { return minimum_; }
    void setMinimum(int value);
    int maximum() const { return maximum_; }
    void setMaximum(int value);
    int position() const { return position_; }
    void setPosition(int value);  // clamped to minimum..maximum; emits nothing
    int increment() const { return increment_; }
    void setIncrement(int value);

    // What the position stands for, in words a screen reader reads as the
    // control's text and value (empty: the position itself).
    void setValueText(const QString& text);
    QString valueText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // An arrow moved the position; `up` is true for the arrow that raises it (up / right).
    // Not raised when the position is already at the bound.
    void click(bool up);

protected:
    friend class UpDownAccessible;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Part { None, Down, Up };
    Part partAt(const QPoint& pos) const;
    QRect partRect(Part part) const;
    void step(bool up);
    void repeatStep();
    // Tells a screen reader the new position.
    void announcePosition();

    Qt::Orientation orientation_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int increment_ = 5;
    QString valueText_;
    Part pressed_ = Part::None;
    Part hovered_ = Part::None;
    QTimer* repeat_;
};

}  // namespace zorvell::ui
