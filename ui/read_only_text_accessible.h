#pragma once
// The text a screen reader reads of a control that shows one short text it
// does not let anyone edit (an up-down's value, a drop-down list's chosen
// item): the whole text, the caret at its start, no selection, no attributes.

#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <QString>

namespace zorvell::ui {

class ReadOnlyTextAccessible : public QAccessibleTextInterface {
public:
    QString text(int startOffset, int endOffset) const override {
        return readOnlyText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(readOnlyText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

protected:
    // The text shown now.
    virtual QString readOnlyText() const = 0;
};

}  // namespace zorvell::ui
