/*
 * Turns requests into one low-priority event posted to the object itself, and runs the stored call
 * when that event arrives.
 */
#include "ui/deferred_call.h"

#include <QCoreApplication>
#include <QEvent>

namespace zorvell::ui {

namespace {

const QEvent::Type kDeferredCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

DeferredCall::DeferredCall(std::function<void()> call, QObject* parent)
    : QObject(parent), call_(std::move(call)) {}

void DeferredCall::request() {
    pending_ = true;
    if (queued_) return;
    queued_ = true;
    QCoreApplication::postEvent(this, new QEvent(kDeferredCallEvent), Qt::LowEventPriority);
}

void DeferredCall::customEvent(QEvent* event) {
    if (event->type() != kDeferredCallEvent) {
        QObject::customEvent(event);
        return;
    }
    // Both flags are cleared before the call runs, so the call may itself request another round.
    queued_ = false;
    if (!pending_) return;
    pending_ = false;
    call_();
}

}  // namespace zorvell::ui
