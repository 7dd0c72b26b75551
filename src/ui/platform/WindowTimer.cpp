// SPDX-License-Identifier: MIT
#include "ui/platform/WindowTimer.h"

#include <QCoreApplication>
#include <QEvent>

#include "ui/platform/Commands.h"

namespace tarnek::platform {
namespace {

class ActivityWake : public QObject {
public:
    explicit ActivityWake(WindowTimer* timer) : QObject(timer), timer_(timer) {
        QCoreApplication::instance()->installEventFilter(this);
        connect(&Commands(), &CommandTable::Dispatched, this, [this] { timer_->Start(); });
    }
    ~ActivityWake() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonRelease:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::Shortcut: timer_->Start(); break;
            default: break;
        }
        return false;
    }

private:
    WindowTimer* timer_;
};

}  // namespace

WindowTimer::WindowTimer(int id, int periodMs, std::function<void()> step, QObject* parent) : QObject(parent), id_(id) {
    timer_.setInterval(periodMs);
    connect(&timer_, &QTimer::timeout, this, [this, step = std::move(step)] {
        ++ticks_;
        step();
    });
    timer_.start();
}

void WakeOnActivity(WindowTimer* timer) {
    if (timer && QCoreApplication::instance()) new ActivityWake(timer);
}

}  // namespace tarnek::platform
