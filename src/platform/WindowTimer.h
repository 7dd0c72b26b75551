// A window timer: a number, a period, and the step it runs on the user-interface thread.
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
    bool Active() const { return timer_.isActive(); }

private:
    int id_;
    QTimer timer_;
};

}  // namespace tarnek::platform
