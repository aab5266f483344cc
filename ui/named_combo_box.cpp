#include "ui/named_combo_box.h"

#include "ui/read_only_text_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace zorvell::ui {

namespace {

// On Linux the toolkit names a drop-down list by its current item and leaves
// its name to a label whose buddy it is. The degree box's label has no focus
// target, so the box is named here: its own name, and the chosen item's own
// text as its text and its value (a number where the item reads as one).
class NamedComboBoxAccessible : public QAccessibleWidget,
                                public ReadOnlyTextAccessible,
                                public QAccessibleValueInterface {
public:
    explicit NamedComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    static QAccessibleInterface* Factory(const QString&, QObject* object) {
        auto* box = qobject_cast<QComboBox*>(object);
        if (box && !box->isEditable() && !box->accessibleName().isEmpty())
            return new NamedComboBoxAccessible(box);
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{showMenuAction()}; }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) box()->showPopup();
    }

    // The read-only text: the chosen item's own text.
    QString readOnlyText() const override { return box()->currentText(); }

    QVariant currentValue() const override { return ItemNumber(box()->currentIndex()); }
    QVariant minimumValue() const override { return ItemNumber(0); }
    QVariant maximumValue() const override { return ItemNumber(box()->count() - 1); }
    QVariant minimumStepSize() const override { return 1; }
    // As the user's pick of the item with that number.
    void setCurrentValue(const QVariant& value) override {
        const int index = box()->findText(QString::number(value.toDouble()));
        if (index < 0 || index == box()->currentIndex()) return;
        box()->setCurrentIndex(index);
        emit box()->activated(index);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QVariant ItemNumber(int index) const {
        bool number = false;
        const double value = box()->itemText(index).toDouble(&number);
        return number ? QVariant(value) : QVariant();
    }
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
