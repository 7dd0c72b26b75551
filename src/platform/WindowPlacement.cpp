#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tarnek::platform {
namespace {

bool IsPlacedWindow(const QWidget* w) {
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool:
            return !w->isMaximized() && !w->isFullScreen();
        default:
            return false;
    }
}

class CWindowPlacer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (IsPlacedWindow(w)) KeepOnScreen(w);
        }
        return false;
    }
};

}  // namespace

QRect ClampedToScreen(const QRect& frame, const QRect& screen) {
    QRect placed = frame;
    const int x = std::max(screen.left(), std::min(frame.left(), screen.right() + 1 - frame.width()));
    const int y = std::max(screen.top(), std::min(frame.top(), screen.bottom() + 1 - frame.height()));
    placed.moveTo(x, y);
    return placed;
}

void KeepOnScreen(QWidget* window) {
    if (!window) return;
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // move() places the frame, where a window manager draws one; a frame that is not known
    // yet until the window is mapped can shift it, so a second look corrects what remains.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QRect frame = window->frameGeometry();
        const QRect placed = ClampedToScreen(frame, available);
        if (placed.topLeft() == frame.topLeft()) return;
        window->move(attempt == 0 ? placed.topLeft() : window->pos() + (placed.topLeft() - frame.topLeft()));
    }
}

void KeepWindowsOnScreen() {
    static CWindowPlacer* placer = nullptr;
    if (placer || !qApp) return;
    placer = new CWindowPlacer(qApp);
    qApp->installEventFilter(placer);
}

}  // namespace tarnek::platform
