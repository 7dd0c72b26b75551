// SPDX-License-Identifier: MIT
// A window timer: a number, a period, and the step it runs on the user-interface thread.
// It can rest while it has nothing to do and be woken by whatever gives it work.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace tarnek::platform {

class WindowTimer : public QObject {
    Q_OBJECT
public:
    WindowTimer(int id, int periodMs, std::function<void()> step, QObject* parent);
    int Id() const { return id_; }
    void Stop() { timer_.stop(); }
    // Runs from now on, the first step one period from now; nothing when it already runs.
    void Start() {
        if (!timer_.isActive()) timer_.start();
    }
    bool Active() const { return timer_.isActive(); }
    // Ticks since it was made, for the tests that count wake-ups.
    long long Ticks() const { return ticks_; }

private:
    int id_;
    QTimer timer_;
    long long ticks_ = 0;
};

// Starts `timer` again after each command and after each click, key or wheel turn anywhere
// in the application: the events that can change what the timer shows. Lives as long as
// the timer.
void WakeOnActivity(WindowTimer* timer);

}  // namespace tarnek::platform
