#pragma once
// A label whose link is selected as soon as Tab brings the focus to it, so
// that Enter follows the link at once (a plain QLabel wants a second Tab).

#include <QLabel>

namespace zorvell::ui {

class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace zorvell::ui
