/*
 * Measures and paints a caption with the same mnemonic flag, so the size hint matches what is
 * drawn, and gives screen readers the caption without its marks.
 */
#include "ui/accelerator_label.h"

#include <QPainter>
#include <QStyle>

namespace zorvell::ui {

namespace {

// The caption without its accelerator marks; "&&" stands for one "&".
QString WithoutAcceleratorMarks(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and keeps what follows: "A&&B" becomes "A&B". An "&" at the very end has
        // nothing to mark and stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

}  // namespace

AcceleratorLabel::AcceleratorLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAccessibleName(WithoutAcceleratorMarks(text));
}

QSize AcceleratorLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return fontMetrics().size(Qt::TextShowMnemonic, text()).grownBy(m);
}

QSize AcceleratorLabel::minimumSizeHint() const { return sizeHint(); }

void AcceleratorLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), alignment() | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), foregroundRole());
}

}  // namespace zorvell::ui
