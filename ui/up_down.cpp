/*
 * Draws and runs a control of two arrow buttons and exposes it to screen readers. Mouse presses,
 * the repeat timer, the arrow keys and the accessible actions all go through step(), which moves
 * the position within its bounds, announces it and then emits click; setPosition() clamps and
 * announces but leaves the signal to its caller. pressed_ and hovered_ link the mouse handlers,
 * the timer and the painting: an arrow looks sunken and repeats only while both name it.
 */
#include "ui/up_down.h"

#include "ui/read_only_text_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace zorvell::ui {

namespace {

// Holding an arrow down repeats it, after a pause, like a key.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 60;

}  // namespace

// What a screen reader learns of an up-down: a spin button with its name
// (the control's hint), what its position stands for as its text, its
// position as the value the arrows step, and the two arrows as the increase
// and decrease actions.
class UpDownAccessible : public QAccessibleWidget,
                         public ReadOnlyTextAccessible,
                         public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(UpDown* control) : QAccessibleWidget(control, QAccessible::SpinBox) {}

    static QAccessibleInterface* Factory(const QString&, QObject* object) {
        if (auto* control = qobject_cast<UpDown*>(object)) return new UpDownAccessible(control);
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Each interface base sits at its own address inside the object, and void* drops the type,
        // so the cast to the exact base must come before the return.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return control()->valueText();
        return QAccessibleWidget::text(t);
    }

    // The read-only text: what the position stands for.
    QString readOnlyText() const override { return control()->valueText(); }

    QVariant currentValue() const override { return control()->position(); }
    QVariant maximumValue() const override { return control()->maximum(); }
    QVariant minimumValue() const override { return control()->minimum(); }
    QVariant minimumStepSize() const override { return control()->increment(); }
    // As if the arrows had moved it there.
    void setCurrentValue(const QVariant& value) override {
        UpDown* c = control();
        // setPosition() emits nothing, so the signal is sent here, once for any distance: 10 to 40
        // gives a single click(true). Comparing after the clamp keeps it silent when the position
        // was already at the bound.
        const int before = c->position();
        c->setPosition(value.toInt());
        if (c->position() != before) emit c->click(c->position() > before);
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& name) override {
        if (name == increaseAction())
            control()->step(true);
        else if (name == decreaseAction())
            control()->step(false);
        else
            QAccessibleWidget::doAction(name);
    }

private:
    UpDown* control() const { return static_cast<UpDown*>(widget()); }
};

UpDown::UpDown(Qt::Orientation arrows, QWidget* parent)
    : QWidget(parent), orientation_(arrows), repeat_(new QTimer(this)) {
    // Tab reaches it; a click does not take the focus from the table being edited.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves arrive only while a button is held, and hovered_ would not follow a
    // free pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(repeat_, &QTimer::timeout, this, &UpDown::repeatStep);
    // The static's initialiser runs once per process, so further controls do not install the
    // factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(&UpDownAccessible::Factory);
        return true;
    }();
    (void)accessible;
}

void UpDown::announcePosition() {
    QAccessibleValueChangeEvent event(this, position_);
    QAccessible::updateAccessibility(&event);
}

void UpDown::setMinimum(int value) {
    minimum_ = value;
    // Raising the minimum past the maximum takes the maximum along, since std::clamp requires
    // ordered bounds: setMinimum(120) on 0..100 gives 120..120 and moves the position to 120.
    maximum_ = std::max(maximum_, minimum_);
    setPosition(position_);
}

void UpDown::setMaximum(int value) {
    maximum_ = value;
    minimum_ = std::min(minimum_, maximum_);
    setPosition(position_);
}

void UpDown::setPosition(int value) {
    const int next = std::clamp(value, minimum_, maximum_);
    if (next == position_) return;
    position_ = next;
    announcePosition();
}

void UpDown::setIncrement(int value) { increment_ = value; }

void UpDown::setValueText(const QString& text) {
    if (text == valueText_) return;
    // The old text is read before the assignment, and both go through valueText(), so an empty
    // text is reported as the number that stands in for it.
    const QString before = valueText();
    valueText_ = text;
    QAccessibleTextUpdateEvent event(this, 0, before, valueText());
    QAccessible::updateAccessibility(&event);
}

QString UpDown::valueText() const { return valueText_.isEmpty() ? QString::number(position_) : valueText_; }

QSize UpDown::sizeHint() const { return orientation_ == Qt::Vertical ? QSize(17, 33) : QSize(33, 17); }

QSize UpDown::minimumSizeHint() const { return orientation_ == Qt::Vertical ? QSize(8, 12) : QSize(12, 8); }

// The two parts meet without gap or overlap, so they fill the control: a height of 33 gives 16
// pixels to Up and 17 to Down.
QRect UpDown::partRect(Part part) const {
    const QRect r = rect();
    if (orientation_ == Qt::Vertical) {
        // Up arrow on top; the lower half gets the odd pixel.
        const int half = r.height() / 2;
        return part == Part::Up ? QRect(0, 0, r.width(), half) : QRect(0, half, r.width(), r.height() - half);
    }
    // Left (lowering) arrow first.
    const int half = r.width() / 2;
    return part == Part::Down ? QRect(0, 0, half, r.height()) : QRect(half, 0, r.width() - half, r.height());
}

UpDown::Part UpDown::partAt(const QPoint& pos) const {
    if (partRect(Part::Up).contains(pos)) return Part::Up;
    if (partRect(Part::Down).contains(pos)) return Part::Down;
    return Part::None;
}

void UpDown::step(bool up) {
    // Added in long long so that a position near the end of int cannot overflow before the clamp:
    // 98 + 5 becomes 103, then 100 with a maximum of 100.
    const long long target = static_cast<long long>(position_) + (up ? increment_ : -increment_);
    const int next = static_cast<int>(std::clamp<long long>(target, minimum_, maximum_));
    if (next == position_) return;
    position_ = next;
    announcePosition();
    emit click(up);
}

void UpDown::repeatStep() {
    // The timer starts with the long delay; from the first timeout on it runs at the short one, so
    // a held arrow steps at about 0, 400, 460 and 520 ms.
    repeat_->setInterval(kRepeatIntervalMs);
    // While the mouse is held outside the pressed arrow, repeating pauses.
    if (pressed_ != Part::None && hovered_ == pressed_) step(pressed_ == Part::Up);
}

void UpDown::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right: step(true); break;
    case Qt::Key_Down:
    case Qt::Key_Left: step(false); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void UpDown::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void UpDown::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void UpDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = partAt(event->position().toPoint());
    // Set here too, because a press can come without a move before it, and repeatStep() needs both
    // to match.
    hovered_ = pressed_;
    update();
    if (pressed_ == Part::None) return;
    // Started before the step: a click handler that disables the control stops the timer through
    // changeEvent(), and a later start would undo that.
    repeat_->start(kRepeatDelayMs);
    step(pressed_ == Part::Up);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    repeat_->stop();
    pressed_ = Part::None;
    update();
}

void UpDown::mouseMoveEvent(QMouseEvent* event) {
    const Part part = partAt(event->position().toPoint());
    if (part != hovered_) {
        hovered_ = part;
        update();
    }
}

void UpDown::leaveEvent(QEvent* event) {
    hovered_ = Part::None;
    update();
    QWidget::leaveEvent(event);
}

void UpDown::changeEvent(QEvent* event) {
    // A disabled widget gets no mouse events, so the release that normally ends the repeat would
    // not arrive.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        repeat_->stop();
        pressed_ = Part::None;
    }
    QWidget::changeEvent(event);
}

void UpDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (Part part : {Part::Down, Part::Up}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = partRect(part);
        // initFrom() sets these for the whole widget; they are cleared so that only the arrow
        // under the pointer is highlighted and focus is shown by the frame below.
        button.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        const bool down = pressed_ == part && hovered_ == part;
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        if (hovered_ == part && isEnabled()) button.state |= QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);

        QStyleOption arrow(button);
        arrow.rect = button.rect.adjusted(2, 2, -2, -2);
        if (down) arrow.rect.translate(1, 1);
        QStyle::PrimitiveElement element;
        if (orientation_ == Qt::Vertical)
            element = part == Part::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown;
        else
            element = part == Part::Up ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft;
        style()->drawPrimitive(element, &arrow, &painter, this);
    }
    // The control is too small for the style's faint focus frame: a frame in
    // the selection colour round both arrows shows where the keys go.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its line, so an inset of 1 keeps the frame inside the
        // widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

}  // namespace zorvell::ui
