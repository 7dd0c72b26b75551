// SPDX-License-Identifier: MIT
#include "ui/platform/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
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

class WindowPlacer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (IsPlacedWindow(w)) {
                KeepOnScreen(w);
                // A window manager adds its frame once the window is mapped, and the frame can
                // push the window's edge off the screen: look again when it has arrived.
                for (const int ms : {50, 250}) {
                    QTimer::singleShot(ms, w, [window = QPointer<QWidget>(w)] {
                        if (window && window->isVisible() && IsPlacedWindow(window)) KeepOnScreen(window);
                    });
                }
            }
        }
        return false;
    }
};

class OwnerWatcher : public QObject {
public:
    static constexpr const char* kName = "tarnekOwnerWatcher";
    explicit OwnerWatcher(QWidget* owner) : QObject(owner) {
        setObjectName(QLatin1String(kName));
        owner->installEventFilter(this);
    }
    void Add(QWidget* window) {
        if (!windows_.contains(window)) windows_.push_back(window);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
            // After the owner's own raise has reached the window manager.
            QTimer::singleShot(0, this, [this] { RaiseAll(); });
        }
        return false;
    }

private:
    void RaiseAll() {
        windows_.removeAll(nullptr);
        for (const QPointer<QWidget>& w : windows_)
            if (w && w->isVisible()) w->raise();
    }
    QList<QPointer<QWidget>> windows_;
};

class ExposeWaiter : public QObject {
public:
    ExposeWaiter(QWindow* owner, QWidget* window, std::function<bool()> stillWanted)
        : QObject(owner), owner_(owner), window_(window), stillWanted_(std::move(stillWanted)) {
        owner->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && owner_->isExposed()) {
            // The owner is mapped, so the window manager knows it by now.
            owner_->removeEventFilter(this);
            if (window_ && (!stillWanted_ || stillWanted_())) {
                // Late, it must not take the keyboard from the window the user is in.
                QWidget* active = QApplication::activeWindow();
                const bool quiet = window_->testAttribute(Qt::WA_ShowWithoutActivating);
                window_->setAttribute(Qt::WA_ShowWithoutActivating);
                window_->show();
                window_->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
                // Some platforms activate a tool window all the same; the owner keeps the keyboard.
                QWidget* owner = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
                if (owner && (!active || active == owner)) owner->activateWindow();
            }
            deleteLater();
        }
        return false;
    }

private:
    QWindow* owner_;
    QPointer<QWidget> window_;
    std::function<bool()> stillWanted_;
};

long long Overlap(const QRect& a, const QList<QRect>& taken) {
    long long area = 0;
    for (const QRect& t : taken) {
        const QRect both = a.intersected(t);
        if (!both.isEmpty()) area += static_cast<long long>(both.width()) * both.height();
    }
    return area;
}

}  // namespace

void ShowOverOwner(QWidget* window, std::function<bool()> stillWanted) {
    if (!window) return;
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QWindow* handle = owner ? owner->windowHandle() : nullptr;
    if (!handle || handle->isExposed()) {
        window->show();
        return;
    }
    new ExposeWaiter(handle, window, std::move(stillWanted));
}

void KeepAboveOwner(QWidget* window) {
    if (!window || !window->parentWidget()) return;
    QWidget* owner = window->parentWidget()->window();
    auto* watcher = dynamic_cast<OwnerWatcher*>(
        owner->findChild<QObject*>(QLatin1String(OwnerWatcher::kName), Qt::FindDirectChildrenOnly));
    if (!watcher) watcher = new OwnerWatcher(owner);
    watcher->Add(window);
}

QPoint ClearPlace(QPoint wanted, QSize size, const QList<QRect>& taken, const QRect& screen,
                  const QList<QRect>& avoid) {
    constexpr int kGap = 2;
    const auto inside = [&](QPoint p) { return ClampedToScreen(QRect(p, size), screen).topLeft(); };
    QList<QPoint> candidates{inside(wanted)};
    QList<QRect> edges = taken;
    edges << avoid;
    for (const QRect& t : edges) {
        candidates << inside(QPoint(t.right() + 1 + kGap, t.top())) << inside(QPoint(t.left(), t.bottom() + 1 + kGap))
                   << inside(QPoint(t.left() - size.width() - kGap, t.top()))
                   << inside(QPoint(t.left(), t.top() - size.height() - kGap))
                   << inside(QPoint(t.right() + 1 + kGap, wanted.y())) << inside(QPoint(wanted.x(), t.bottom() + 1 + kGap));
    }
    candidates << inside(screen.topRight() - QPoint(size.width() - 1, 0))
               << inside(screen.bottomRight() - QPoint(size.width() - 1, size.height() - 1))
               << inside(screen.bottomLeft() - QPoint(0, size.height() - 1));
    // Covering another tool window is worse than covering any amount of a program window.
    const auto cost = [&](QPoint p) {
        const QRect r(p, size);
        return Overlap(r, taken) * (1LL << 32) + Overlap(r, avoid);
    };
    const auto distance = [&](QPoint p) { return (p - wanted).manhattanLength(); };
    QPoint best = candidates.front();
    long long bestCost = cost(best);
    for (const QPoint& p : candidates) {
        const long long c = cost(p);
        if (c < bestCost || (c == bestCost && distance(p) < distance(best))) {
            best = p;
            bestCost = c;
        }
    }
    return best;
}

void PlaceApart(QWidget* window) {
    static constexpr const char* kKeptApart = "tarnekKeptApart";
    if (!window) return;
    window->setProperty(kKeptApart, true);
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : window->screen();
    if (!screen) return;
    QList<QRect> taken;
    QList<QRect> avoid;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->property(kKeptApart).toBool())
            taken << other->frameGeometry();
    }
    QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    if (owner) {
        for (QMdiSubWindow* sub : owner->findChildren<QMdiSubWindow*>())
            if (sub->isVisible()) avoid << QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
        // Not shown yet, the window has no frame: it will get one like its owner's.
        if (!window->isVisible()) frameExtra = owner->frameGeometry().size() - owner->geometry().size();
    }
    // A window's pos() and move() are those of its frame.
    window->move(ClearPlace(window->pos(), window->size() + frameExtra, taken, screen->availableGeometry(), avoid));
}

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
    static WindowPlacer* placer = nullptr;
    if (placer || !qApp) return;
    placer = new WindowPlacer(qApp);
    qApp->installEventFilter(placer);
}

}  // namespace tarnek::platform
