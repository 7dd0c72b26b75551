// SPDX-License-Identifier: MIT
#include "ui/platform/CommandButtonAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QToolButton>

namespace tarnek::platform {
namespace {

class CommandButtonAccessible : public QAccessibleWidget {
public:
    explicit CommandButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // The button shows an image only; its text is the command's name.
            const QString name = Button()->text();
            return name.isEmpty() ? Button()->toolTip() : name;
        }
        if (t == QAccessible::Accelerator) {
            QAction* action = Button()->defaultAction();
            return action && !action->shortcut().isEmpty() ? action->shortcut().toString(QKeySequence::NativeText)
                                                           : QString();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = Button()->isCheckable();
        s.checked = Button()->isChecked();
        s.pressed = Button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& actionName) override {
        // The click comes after the reader has its answer, as a push button's does.
        if (actionName == pressAction() && widget()->isEnabled()) Button()->animateClick();
    }
    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName != pressAction()) return {};
        const QString keys = text(QAccessible::Accelerator);
        return keys.isEmpty() ? QStringList{} : QStringList{keys};
    }
};

QAccessibleInterface* CommandButtonFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QToolButton")) return nullptr;
    auto* button = qobject_cast<QToolButton*>(object);
    if (!button || !button->defaultAction() || !button->defaultAction()->data().isValid()) return nullptr;
    return new CommandButtonAccessible(button);
}

}  // namespace

void MakeCommandButtonsAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(CommandButtonFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tarnek::platform
