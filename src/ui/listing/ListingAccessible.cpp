// SPDX-License-Identifier: MIT
#include "ui/listing/ListingAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <mutex>
#include <string>
#include <vector>

#include "debug/DebugSession.h"
#include "execution/ExecutionState.h"
#include "listing/ListingGeometry.h"
#include "listing/ListingRowText.h"
#include "machine/MachineLock.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/ItemAccessible.h"
#include "ui/platform/Zoom.h"

namespace tarnek {
namespace {

// Past this many changed rows one "children reordered" tells the reader to look again,
// rather than an event per row.
constexpr int kMaxRowEvents = 64;

bool Marked(const CSimulatorView* view, int row) {
    return RowIsMarked(Listing(), Execution().imageLoaded, view->markedLine, row);
}

QString ListName(CSimulatorView* view) {
    // The window's caption says which listing is on show and whose program it is.
    return QString::fromStdString(ChildCaption(Listing(), view->FileState()));
}

class ListingAccessible;

// One row; it has no object of its own, so the list owns it and deletes it when the row goes.
// A row that leaves the listing is told to the bus as destroyed first, and then deleted by
// the list.
// "breakpoint", or "breakpoint if C == 1" for one that stops only when its condition holds.
QString BreakpointDescription(int row) {
    std::string condition;
    {
        std::lock_guard hold(MachineLock());
        condition = Debugging().ConditionText(Listing().codeLines[static_cast<std::size_t>(row)].address);
    }
    return condition.empty() ? QStringLiteral("breakpoint")
                             : QStringLiteral("breakpoint if %1").arg(QString::fromStdString(condition));
}

class ListingRowAccessible : public platform::ItemAccessible<CSimulatorView> {
public:
    ListingRowAccessible(CSimulatorView* view, int row) : ItemAccessible(view), row_(row) {}

    QString text(QAccessible::Text t) const override {
        if (!owner_) return {};
        switch (t) {
            case QAccessible::Name: return QString::fromStdString(RowText(Listing(), row_));
            case QAccessible::Description:
                return RowHasBreakpoint(Listing(), row_) ? BreakpointDescription(row_) : QString();
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!owner_) return {};
        const QWidget* port = owner_->viewport();
        const double z = platform::ZoomFactor();
        const int top = static_cast<int>((row_ * kRowHeight - owner_->ScrollPosition()) * z);
        const int right = static_cast<int>(owner_->Columns().cells[kListingColumns - 1].right * z);
        return QRect(port->mapToGlobal(QPoint(0, top)), QSize(right, platform::Zoomed(kRowHeight)));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!owner_) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = Marked(owner_, row_);
        const int top = row_ * kRowHeight - owner_->ScrollPosition();
        const int height = owner_->PageHeight();
        if (!owner_->isVisible() || top + kRowHeight <= 0 || top >= height) {
            s.offscreen = true;
            s.invisible = !owner_->isVisible();
        }
        s.focusable = true;
        QAccessibleInterface* list = parent();
        s.focused = owner_->hasFocus() && list && list->focusChild() == this;
        return s;
    }
    int Row() const { return row_; }

private:
    int row_;
};

class ListingAccessible : public QAccessibleWidget {
public:
    explicit ListingAccessible(CSimulatorView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~ListingAccessible() override { DropRowsFrom(0); }

    CSimulatorView* View() const { return static_cast<CSimulatorView*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return ListName(View());
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return TextRowCount(Listing()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (static_cast<int>(rows_.size()) <= index) rows_.resize(index + 1, 0);
        if (!rows_[index])
            rows_[index] = QAccessible::registerAccessibleInterface(new ListingRowAccessible(View(), index));
        return QAccessible::accessibleInterface(rows_[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const ListingRowAccessible*>(child);
        return row && row->parent() == this ? row->Row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = View()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!View()->viewport()->rect().contains(local)) return nullptr;
        return child(RowAt(static_cast<int>(local.y() / platform::ZoomFactor()) + View()->ScrollPosition()));
    }
    // The keyboard cursor's row once the student has chosen a line; else the arrow's row
    // while a program runs, else the row the pad is filling.
    QAccessibleInterface* focusChild() const override {
        if (const std::optional<int> line = View()->KeyboardLine(); line && *line < Listing().codeCount)
            return child(*line);
        for (int row = 0; row < Listing().codeCount && Execution().imageLoaded; ++row)
            if (Marked(View(), row)) return child(row);
        return child(childCount() - 1);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;  // rows change by the pad and by clicks, never by typing into them
        return s;
    }

    // Cached row interfaces past `first` go; their ids must not outlive the rows.
    void DropRowsFrom(int first) const {
        for (std::size_t i = static_cast<std::size_t>(first); i < rows_.size(); ++i)
            if (rows_[i]) QAccessible::deleteAccessibleInterface(rows_[i]);
        if (static_cast<std::size_t>(first) < rows_.size()) rows_.resize(first);
    }
    bool HasRow(int index) const { return index >= 0 && index < static_cast<int>(rows_.size()) && rows_[index]; }
    // A row a reader has seen, even one that is no longer in the listing.
    QAccessibleInterface* SeenRow(int index) const {
        return HasRow(index) ? QAccessible::accessibleInterface(rows_[index]) : nullptr;
    }

private:
    mutable std::vector<QAccessible::Id> rows_;
};

// Watches the repaints of the view: whatever changed a row also asked for a repaint, so the
// rows are compared with what the bus was last told at each one.
class ListingNotifier : public QObject {
public:
    explicit ListingNotifier(CSimulatorView* view) : QObject(view), view_(view) {
        setObjectName(QStringLiteral("ListingAccessibility"));
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched_) return false;
        // Only a connected reader hears the events; without one, a repaint only lets go of
        // the rows that left the listing, without comparing every row.
        if (QAccessible::isActive()) {
            Notify();
        } else {
            Prune();
        }
        return false;
    }

    void Prune() {
        const int count = TextRowCount(Listing());
        if (auto* list = dynamic_cast<ListingAccessible*>(QAccessible::queryAccessibleInterface(view_)))
            list->DropRowsFrom(count);
        if (static_cast<int>(last_.size()) > count) last_.resize(static_cast<std::size_t>(count));
    }

    // A reader has asked for the list: from now on it hears of changes, counted from the
    // rows as they are now.
    void Watch() {
        watched_ = true;
        last_ = Snapshot();
        lastName_ = ListName(view_);
    }

    void Notify() {
        std::vector<Row> now = Snapshot();
        const int count = static_cast<int>(now.size());
        const QString name = ListName(view_);
        if (now == last_ && name == lastName_) return;
        auto* list = dynamic_cast<ListingAccessible*>(QAccessible::queryAccessibleInterface(view_));
        if (!list) return;
        if (name != lastName_) {
            QAccessibleEvent nameEvent(view_, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&nameEvent);
        }
        const int before = static_cast<int>(last_.size());
        const int common = std::min(before, count);
        int events = 0;
        for (int i = 0; i < common && events <= kMaxRowEvents; ++i) {
            if (now[i] == last_[i] || !list->HasRow(i)) continue;
            QAccessibleInterface* row = list->child(i);
            ++events;
            if (now[i].text != last_[i].text) {
                QAccessibleEvent e(row, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&e);
            }
            if (now[i].breakpoint != last_[i].breakpoint) {
                QAccessibleEvent e(row, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&e);
            }
            if (now[i].marked != last_[i].marked) {
                QAccessible::State changed;
                changed.selected = true;
                QAccessibleStateChangeEvent e(row, changed);
                QAccessible::updateAccessibility(&e);
                if (now[i].marked) {
                    QAccessibleEvent selection(row, QAccessible::Selection);
                    QAccessible::updateAccessibility(&selection);
                }
            }
        }
        for (int i = before - 1; i >= count; --i) {
            if (QAccessibleInterface* gone = list->SeenRow(i)) {
                QAccessibleEvent e(gone, QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&e);
            }
        }
        list->DropRowsFrom(count);
        const int added = std::max(0, count - before);
        if (events > kMaxRowEvents || added > kMaxRowEvents) {
            QAccessibleEvent reorder(view_, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reorder);
        } else {
            for (int i = before; i < count; ++i) {
                QAccessibleEvent e(list->child(i), QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&e);
            }
        }
        last_ = std::move(now);
        lastName_ = name;
    }

private:
    struct Row {
        std::string text;
        bool breakpoint = false;
        bool marked = false;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Snapshot() const {
        const ProgramListing& listing = Listing();
        std::vector<Row> rows(static_cast<std::size_t>(TextRowCount(listing)));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = static_cast<int>(i);
            rows[i] = Row{RowText(listing, row), RowHasBreakpoint(listing, row), Marked(view_, row)};
        }
        return rows;
    }
    CSimulatorView* view_;
    bool watched_ = false;
    std::vector<Row> last_;
    QString lastName_;
};

QAccessibleInterface* ListingFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(CSimulatorView::staticMetaObject.className())) return nullptr;
    auto* view = qobject_cast<CSimulatorView*>(object);
    if (!view) return nullptr;
    if (auto* notifier = static_cast<ListingNotifier*>(
            view->findChild<QObject*>(QStringLiteral("ListingAccessibility"), Qt::FindDirectChildrenOnly)))
        notifier->Watch();
    return new ListingAccessible(view);
}

}  // namespace

void MakeListingAccessible(CSimulatorView* view) {
    static const bool installed = [] {
        QAccessible::installFactory(ListingFactory);
        return true;
    }();
    (void)installed;
    // Not by type: the notifier has no meta-object of its own to be told apart by.
    if (!view->findChild<QObject*>(QStringLiteral("ListingAccessibility"), Qt::FindDirectChildrenOnly))
        new ListingNotifier(view);
}

}  // namespace tarnek
