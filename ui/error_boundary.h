#pragma once
// The one place where an exception leaving an event handler ends: its message
// is shown in the application's error box and the program goes on.

#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace zorvell::ui {

// Shows `message` to the user; the default is a modal box titled with the
// product name, the text shown as plain text.
using ErrorPresenter = std::function<void(QWidget* owner, const QString& message)>;

// Replaces the presenter (an empty one restores the message box) and returns
// the previous one. Tests use it to capture messages instead of blocking.
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

void PresentError(QWidget* owner, const QString& message);

// The message of the exception being handled; call only inside a catch block.
QString CurrentExceptionMessage();

// Runs `body`; an exception that leaves it is presented and goes no further.
template <typename Body>
void RunHandler(QWidget* owner, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        PresentError(owner, CurrentExceptionMessage());
    }
}

// Told the name of every named handler the boundary enters (nothing by
// default). Tests use it to see which handler a control event reached.
using HandlerObserver = std::function<void(const char* handler)>;
HandlerObserver SetHandlerObserver(HandlerObserver observer);
void NotifyHandlerEntered(const char* handler) noexcept;

// The same for the event handler named `handler`.
template <typename Body>
void RunHandler(QWidget* owner, const char* handler, Body&& body) noexcept {
    NotifyHandlerEntered(handler);
    RunHandler(owner, std::forward<Body>(body));
}

}  // namespace zorvell::ui
