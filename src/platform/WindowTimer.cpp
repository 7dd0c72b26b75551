#include "platform/WindowTimer.h"

namespace tarnek::platform {

WindowTimer::WindowTimer(int id, int periodMs, std::function<void()> step, QObject* parent)
    : QObject(parent), id_(id) {
    timer_.setInterval(periodMs);
    connect(&timer_, &QTimer::timeout, this, [step = std::move(step)] { step(); });
    timer_.start();
}

}  // namespace tarnek::platform
