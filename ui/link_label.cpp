/*
 * Moves focus arriving by Tab or Backtab on to a link, if links accept the keyboard; mouse focus
 * is left alone.
 */
#include "ui/link_label.h"

#include <QFocusEvent>

namespace zorvell::ui {

void LinkLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    if (!(textInteractionFlags() & Qt::LinksAccessibleByKeyboard)) return;
    if (event->reason() == Qt::TabFocusReason) focusNextPrevChild(true);
    if (event->reason() == Qt::BacktabFocusReason) focusNextPrevChild(false);
}

}  // namespace zorvell::ui
