// SPDX-License-Identifier: MIT
// An item its owner widget draws itself (a listing row, a header caption): no object and no
// children of its own, reached through the owner's interface.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

namespace tarnek::platform {

template <typename Owner>
class ItemAccessible : public QAccessibleInterface {
public:
    explicit ItemAccessible(Owner* owner) : owner_(owner) {}

    // Valid while its owner lives.
    bool isValid() const override { return !owner_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

protected:
    QPointer<Owner> owner_;
};

}  // namespace tarnek::platform
