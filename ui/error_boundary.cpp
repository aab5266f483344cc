/*
 * Holds the two replaceable callbacks behind RunHandler(): one shows an error, the other is told a
 * handler's name. Both start empty, which stands for the message box and for no notification, and
 * each setter hands back the previous one so that a caller can restore it.
 */
#include "ui/error_boundary.h"

#include "ui/product.h"

#include <QMessageBox>

#include <exception>

namespace zorvell::ui {

namespace {

ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}

HandlerObserver& Observer() {
    static HandlerObserver observer;
    return observer;
}

void ShowErrorBox(QWidget* owner, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ProductTitle), message, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

ErrorPresenter SetErrorPresenter(ErrorPresenter presenter) {
    return std::exchange(Presenter(), std::move(presenter));
}

HandlerObserver SetHandlerObserver(HandlerObserver observer) {
    return std::exchange(Observer(), std::move(observer));
}

// An observer that throws must not keep the handler's body from running, so its exception ends
// here.
void NotifyHandlerEntered(const char* handler) noexcept {
    try {
        if (Observer()) Observer()(handler);
    } catch (...) {
    }
}

void PresentError(QWidget* owner, const QString& message) {
    try {
        if (Presenter())
            Presenter()(owner, message);
        else
            ShowErrorBox(owner, message);
    } catch (...) {
        // Nothing sensible is left to do when the box itself fails.
    }
}

QString CurrentExceptionMessage() {
    try {
        // Rethrows the exception being handled to learn its type; with none being handled this
        // would terminate the program.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("不明な例外が発生しました");
    }
}

}  // namespace zorvell::ui
