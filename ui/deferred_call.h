#pragma once
// A call that runs once the event loop has worked through what is already
// queued, repaints included: the toolkit queues its update requests at low
// priority, and the call is queued behind them at the same priority. Work
// that must not hold up a keystroke's repaint goes here.

#include <QObject>

#include <functional>

namespace zorvell::ui {

class DeferredCall : public QObject {
public:
    DeferredCall(std::function<void()> call, QObject* parent);

    // Queues the call, unless it is queued already: several requests before
    // it runs make one call.
    void request();
    // The queued call, if any, does nothing when its turn comes.
    void cancel() { pending_ = false; }
    bool pending() const { return pending_; }

protected:
    void customEvent(QEvent* event) override;

private:
    std::function<void()> call_;
    bool pending_ = false;
    bool queued_ = false;  // an event is on its way, also after a cancel
};

}  // namespace zorvell::ui
