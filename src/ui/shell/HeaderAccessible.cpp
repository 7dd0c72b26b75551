// SPDX-License-Identifier: MIT
#include "ui/shell/HeaderAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

#include "listing/ListingGeometry.h"
#include "ui/platform/ItemAccessible.h"
#include "ui/shell/ChildTopBarView.h"

namespace tarnek {
namespace {

// The cells that carry a caption: the blank ones over the mark column and past the last
// opcode column would only be read as silence.
std::vector<int> CaptionedCells() {
    std::vector<int> cells;
    for (int i = 0; i < kHeaderCells; ++i)
        if (!QString::fromLatin1(kHeaderCaptions[i].data(), static_cast<qsizetype>(kHeaderCaptions[i].size()))
                 .trimmed()
                 .isEmpty())
            cells.push_back(i);
    return cells;
}

class HeaderCellAccessible : public platform::ItemAccessible<CChildTopBarView> {
public:
    HeaderCellAccessible(CChildTopBarView* bar, int cell) : ItemAccessible(bar), cell_(cell) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        const std::string_view caption = kHeaderCaptions[cell_];
        return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())).trimmed();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!owner_) return {};
        const CellRect& c = Columns().cells[cell_];
        return QRect(owner_->mapToGlobal(QPoint(c.left, 0)), QSize(c.width(), owner_->height()));
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        if (!owner_ || !owner_->isVisible()) s.invisible = true;
        return s;
    }
    int Cell() const { return cell_; }

private:
    int cell_;
};

class HeaderAccessible : public QAccessibleWidget {
public:
    explicit HeaderAccessible(CChildTopBarView* bar) : QAccessibleWidget(bar, QAccessible::Grouping) {
        for (int cell : CaptionedCells()) {
            cells_.push_back(QAccessible::registerAccessibleInterface(new HeaderCellAccessible(bar, cell)));
        }
    }
    ~HeaderAccessible() override {
        for (QAccessible::Id id : cells_) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return static_cast<int>(cells_.size()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? QAccessible::accessibleInterface(cells_[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessible::accessibleInterface(cells_[i]) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y)) return child(i);
        return nullptr;
    }

private:
    std::vector<QAccessible::Id> cells_;
};

QAccessibleInterface* HeaderFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(CChildTopBarView::staticMetaObject.className())) return nullptr;
    auto* bar = qobject_cast<CChildTopBarView*>(object);
    return bar ? new HeaderAccessible(bar) : nullptr;
}

}  // namespace

void MakeHeaderAccessible(CChildTopBarView*) {
    static const bool installed = [] {
        QAccessible::installFactory(HeaderFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tarnek
