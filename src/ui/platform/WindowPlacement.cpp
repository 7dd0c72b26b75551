// SPDX-License-Identifier: MIT
#include "ui/platform/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace tarnek::platform {
namespace {

bool IsPlacedWindow(const QWidget* w) {
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool: return !w->isMaximized() && !w->isFullScreen();
        default: return false;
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
    explicit OwnerWatcher(QWidget* owner) : QObject(owner), owner_(owner) {
        setObjectName(QLatin1String(kName));
        owner->installEventFilter(this);
    }
    static OwnerWatcher* Of(QWidget* owner) {
        auto* watcher =
            dynamic_cast<OwnerWatcher*>(owner->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
        return watcher ? watcher : new OwnerWatcher(owner);
    }
    void Add(QWidget* window) {
        if (windows_.contains(window)) return;
        windows_.push_back(window);
        window->installEventFilter(this);
    }
    // The window the user works in goes last, so that it is raised last and stays on top.
    void Used(QWidget* window) {
        windows_.removeAll(window);
        windows_.push_back(window);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_) {
            if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
                // After the owner's own raise has reached the window manager.
                QTimer::singleShot(0, this, [this] { RaiseAll(); });
            }
        } else if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            Used(static_cast<QWidget*>(watched));
        }
        return false;
    }
    void RaiseAll() {
        windows_.removeAll(nullptr);
        for (const QPointer<QWidget>& w : windows_)
            if (w && w->isVisible()) w->raise();
    }

private:
    QWidget* owner_;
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

bool Overlapping(const QList<QRect>& frames) {
    for (qsizetype i = 0; i < frames.size(); ++i)
        for (qsizetype j = i + 1; j < frames.size(); ++j)
            if (frames[i].intersects(frames[j])) return true;
    return false;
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
    OwnerWatcher::Of(window->parentWidget()->window())->Add(window);
}

void RaiseAsUsed(QWidget* window) {
    if (!window || !window->parentWidget()) return;
    OwnerWatcher* watcher = OwnerWatcher::Of(window->parentWidget()->window());
    watcher->Add(window);
    watcher->Used(window);
    if (window->isVisible()) window->raise();
}

QList<QRect> ArrangedFrames(const QRect& screen, QSize mainMinimum, const QList<QSize>& tools) {
    constexpr int kGap = 2;
    const QSize minimum = mainMinimum.boundedTo(screen.size());
    // Tallest first into the first column with room left (first fit decreasing).
    QList<qsizetype> order(tools.size());
    for (qsizetype i = 0; i < tools.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return tools[a].height() > tools[b].height(); });
    struct Column {
        int width = 0;
        int height = 0;
        QList<qsizetype> windows;
    };
    QList<Column> columns;
    QList<qsizetype> under;  // no column had room: under the program window
    const int columnRoom = screen.width() - minimum.width() - kGap;
    const auto widthOf = [&](const QList<Column>& cs) {
        int w = 0;
        for (const Column& c : cs) w += c.width + kGap;
        return w;
    };
    for (const qsizetype i : order) {
        const QSize size = tools[i];
        bool placed = false;
        for (Column& c : columns) {
            if (c.height + kGap + size.height() > screen.height()) continue;
            const int before = c.width;
            c.width = std::max(c.width, size.width());
            if (widthOf(columns) > columnRoom && c.width != before) {
                c.width = before;
                continue;
            }
            c.height += kGap + size.height();
            c.windows << i;
            placed = true;
            break;
        }
        if (placed) continue;
        Column fresh{size.width(), size.height(), {i}};
        QList<Column> more = columns;
        more << fresh;
        if (widthOf(more) <= columnRoom || columns.isEmpty()) {
            columns = more;
        } else {
            under << i;
        }
    }
    QList<QRect> frames(tools.size() + 1);
    int right = screen.right() + 1;
    for (const Column& c : columns) {
        const int left = right - c.width;
        int top = screen.top();
        for (const qsizetype i : c.windows) {
            frames[i + 1] = QRect(QPoint(left, top), tools[i]);
            top += tools[i].height() + kGap;
        }
        right = left - kGap;
    }
    const int mainRight = std::max(screen.left() + minimum.width() - 1, right);
    // Under the program window: rows as wide as it, the first at the bottom of the screen.
    struct Row {
        int height = 0;
        QList<qsizetype> windows;
    };
    QList<Row> rows;
    int x = screen.left();
    for (const qsizetype i : under) {
        if (rows.isEmpty() || (x + tools[i].width() - 1 > mainRight && !rows.back().windows.isEmpty())) {
            rows << Row{};
            x = screen.left();
        }
        rows.back().height = std::max(rows.back().height, tools[i].height());
        rows.back().windows << i;
        x += tools[i].width() + kGap;
    }
    int rowsHeight = 0;
    for (const Row& r : rows) rowsHeight += r.height + kGap;
    const int mainBottom = std::max(screen.top() + minimum.height() - 1, screen.bottom() - rowsHeight);
    frames[0] = QRect(QPoint(screen.left(), screen.top()), QPoint(mainRight, mainBottom));
    QList<QRect> taken;
    for (const QRect& r : frames)
        if (!r.isNull()) taken << r;
    int bottom = screen.bottom();
    for (const Row& row : rows) {
        x = screen.left();
        for (const qsizetype i : row.windows) {
            QRect r(QPoint(x, bottom - tools[i].height() + 1), tools[i]);
            // Only a screen too small for everything leaves no free place: then the least overlap.
            if (!screen.contains(r) || Overlap(r, taken) > 0)
                r.moveTopLeft(ClearPlace(r.topLeft(), tools[i], taken, screen));
            frames[i + 1] = r;
            taken << r;
            x = r.right() + 1 + kGap;
        }
        bottom -= row.height + kGap;
    }
    return frames;
}

QList<QWidget*> OwnedToolWindows(QWidget* owner) {
    QList<QWidget*> windows;
    if (!owner) return windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == owner || !w->isVisible() || w->isModal() || !w->parentWidget() || w->parentWidget()->window() != owner)
            continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Dialog && type != Qt::Tool && type != Qt::Window) continue;
        windows << w;
    }
    return windows;
}

void ArrangeWindows(QWidget* owner) {
    if (!owner || !owner->isVisible()) return;
    const QScreen* screen = owner->screen();
    if (!screen) return;
    if (owner->isMaximized() || owner->isFullScreen()) owner->showNormal();
    const QList<QWidget*> tools = OwnedToolWindows(owner);
    // A frame the window manager has not drawn yet is as wide as the owner's.
    const QSize ownerExtra = owner->frameGeometry().size() - owner->geometry().size();
    const auto extraOf = [&](const QWidget* w) {
        const QSize extra = w->frameGeometry().size() - w->geometry().size();
        return extra.isEmpty() && !ownerExtra.isEmpty() ? ownerExtra : extra;
    };
    // A window with a layout that can be smaller than it asks (one that scrolls) gives up
    // size, step by step, until all fit side by side.
    QList<QSize> wanted, least;
    for (QWidget* w : tools) {
        const bool laidOut = w->layout() != nullptr;
        const QSize hint = laidOut ? w->sizeHint().expandedTo(w->minimumSizeHint()) : w->size();
        const QSize smallest = laidOut ? w->minimumSizeHint().expandedTo(w->minimumSize()) : w->size();
        wanted << hint + extraOf(w);
        least << smallest.boundedTo(hint) + extraOf(w);
    }
    const QRect area = screen->availableGeometry();
    // The listing wants room to be read: a third of the width, half the height at least.
    // Where even that leaves no room (a small screen zoomed in), the least it can be.
    const QSize mainLeast = owner->minimumSizeHint().expandedTo(owner->minimumSize()) + ownerExtra;
    // A program window of fixed width inside the main window is read whole where the screen
    // allows it: the comfortable size keeps room for the widest (its listing's last opcode
    // column, its status bar).
    QSize mainComfort = mainLeast.expandedTo(QSize(area.width() / 3, area.height() / 2));
    if (const auto* main = qobject_cast<const QMainWindow*>(owner); main && main->centralWidget()) {
        const int around = owner->width() - main->centralWidget()->width();
        for (const QMdiSubWindow* sub : main->centralWidget()->findChildren<QMdiSubWindow*>())
            mainComfort.setWidth(std::max(mainComfort.width(), sub->minimumWidth() + around + 4 + ownerExtra.width()));
    }
    // Each window that scrolls gives up width and height apart, in tenths down to 30 %: a
    // wide window under the program window, a tall one in a column. Of the layouts without
    // overlap the one that leaves those windows the most room wins, so the trainer a student
    // works in is not cut to a corner of itself when the fixed windows could go elsewhere.
    // The program window's room is not counted: it would take the trainer's width for rows.
    QList<QRect> placed;
    long long bestRoom = -1;
    // Then a narrower program window that keeps half the height for rows, then the least.
    const QSize mainNarrow = mainLeast.expandedTo(QSize(0, area.height() / 2));
    for (const QSize& mainMinimum : {mainComfort, mainNarrow, mainLeast}) {
        for (int widthPercent = 100; widthPercent >= 30; widthPercent -= 10) {
            for (int heightPercent = 100; heightPercent >= 30; heightPercent -= 10) {
                QList<QSize> sizes;
                long long room = 0;
                for (qsizetype i = 0; i < tools.size(); ++i) {
                    const QSize shrunk(wanted[i].width() * widthPercent / 100,
                                       wanted[i].height() * heightPercent / 100);
                    sizes << shrunk.expandedTo(least[i]).boundedTo(area.size());
                    if (tools[i]->layout())
                        room += static_cast<long long>(sizes.back().width()) * sizes.back().height();
                }
                const QList<QRect> frames = ArrangedFrames(area, mainMinimum, sizes);
                if (Overlapping(frames) || room <= bestRoom) continue;
                bestRoom = room;
                placed = frames;
            }
        }
        if (bestRoom >= 0) break;
    }
    // Nothing fits even at the least: the smallest sizes, overlapping the least they can.
    if (placed.isEmpty()) placed = ArrangedFrames(area, mainLeast, least);
    owner->move(placed[0].topLeft());
    owner->resize((placed[0].size() - ownerExtra).expandedTo(owner->minimumSize()));
    QList<QPointer<QWidget>> windows{owner};
    for (qsizetype i = 0; i < tools.size(); ++i) {
        if (tools[i]->layout()) tools[i]->resize(placed[i + 1].size() - extraOf(tools[i]));
        tools[i]->move(placed[i + 1].topLeft());
        windows << tools[i];
    }
    // A window manager may frame a window otherwise than its owner (a border more, a taller
    // title): once the frames are there, each window is put right by what it is off.
    QTimer::singleShot(150, owner, [windows, placed] {
        for (qsizetype i = 0; i < windows.size(); ++i) {
            QWidget* w = windows[i];
            if (!w || !w->isVisible()) continue;
            const QRect actual = w->frameGeometry();
            const QRect& plan = placed[i];
            if (actual == plan) continue;
            if (i == 0 || w->layout())
                w->resize((w->size() + plan.size() - actual.size()).expandedTo(w->minimumSize()));
            w->move(w->pos() + plan.topLeft() - actual.topLeft());
        }
    });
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
                   << inside(QPoint(t.right() + 1 + kGap, wanted.y()))
                   << inside(QPoint(wanted.x(), t.bottom() + 1 + kGap));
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

constexpr const char* kKeptApart = "tarnekKeptApart";

void MarkKeptApart(QWidget* window) {
    if (window) window->setProperty(kKeptApart, true);
}

void PlaceApart(QWidget* window) {
    if (!window) return;
    MarkKeptApart(window);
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
