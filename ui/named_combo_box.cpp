#include "ui/named_combo_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace zorvell::ui {

namespace {

// On Linux the toolkit names a drop-down list by its current item and leaves
// its name to a label whose buddy it is. The degree box's label has no focus
// target, so the box is named here: its own name, and the item as its value.
class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    static QAccessibleInterface* Factory(const QString&, QObject* object) {
        auto* box = qobject_cast<QComboBox*>(object);
        if (box && !box->isEditable() && !box->accessibleName().isEmpty())
            return new NamedComboBoxAccessible(box);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{showMenuAction()}; }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

}  // namespace

void NameDropDownListsByTheirOwnName() {
    static const bool installed = [] {
        QAccessible::installFactory(&NamedComboBoxAccessible::Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace zorvell::ui
