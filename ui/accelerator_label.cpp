#include "ui/accelerator_label.h"

#include <QPainter>
#include <QStyle>

namespace zorvell::ui {

QSize AcceleratorLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return fontMetrics().size(Qt::TextShowMnemonic, text()).grownBy(m);
}

QSize AcceleratorLabel::minimumSizeHint() const {
    return sizeHint();
}

void AcceleratorLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), alignment() | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), foregroundRole());
}

}  // namespace zorvell::ui
