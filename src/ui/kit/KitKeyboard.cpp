// SPDX-License-Identifier: MIT
#include "ui/kit/KitKeyboard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <utility>

#include "debugwin/DebugViewState.h"

namespace tarnek {
namespace {

// A widget that takes typed text, or the menu bar (its letters open the menus once Alt or
// a click has put the keyboard there): the kit's letters and digits are its own there.
bool TakesText(const QWidget* w) {
    if (!w) return false;
    if (qobject_cast<const QMenuBar*>(w)) return true;
    if (w->testAttribute(Qt::WA_InputMethodEnabled)) return true;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

}  // namespace

std::optional<KitKey> KitKeyOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    const int k = event.key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return HexKey(k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_F) return HexKey(k - Qt::Key_A + 10);
    static const std::pair<int, KitKey> kLetters[] = {
        {Qt::Key_R, KitKey::Reset},   {Qt::Key_V, KitKey::VectIntr},  {Qt::Key_M, KitKey::SubstMem},
        {Qt::Key_X, KitKey::ExamReg}, {Qt::Key_G, KitKey::Go},        {Qt::Key_S, KitKey::SingleStep},
        {Qt::Key_L, KitKey::Fill},    {Qt::Key_K, KitKey::BlockMove},
    };
    for (const auto& [code, key] : kLetters)
        if (code == k) return key;
    // Shift with a named key is another key (Shift+Del is Cut, Shift+Ins Paste elsewhere).
    if (mods & Qt::ShiftModifier) return std::nullopt;
    static const std::pair<int, KitKey> kNamed[] = {
        {Qt::Key_Return, KitKey::Next}, {Qt::Key_Enter, KitKey::Next}, {Qt::Key_Backspace, KitKey::Prev},
        {Qt::Key_Period, KitKey::Exec}, {Qt::Key_Insert, KitKey::Ins}, {Qt::Key_Delete, KitKey::Del},
    };
    for (const auto& [code, key] : kNamed)
        if (code == k) return key;
    return std::nullopt;
}

KitKeyRouter::KitKeyRouter(QWidget* mainWindow, QWidget* kit, std::function<void(KitKey)> press, QObject* parent)
    : QObject(parent), main_(mainWindow), kit_(kit), press_(std::move(press)) {
    qApp->installEventFilter(this);
}

bool KitKeyRouter::TakesFromMainWindow(QObject* watched) const {
    if (!kitLastUsed_ || !main_ || !kit_ || !kit_->isVisible() || DebugView().padVisible) return false;
    if (!watched->isWidgetType()) return false;
    const auto* receiver = static_cast<const QWidget*>(watched);
    if (receiver->window() != main_) return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    return !TakesText(receiver) && !TakesText(QApplication::focusWidget());
}

bool KitKeyRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        const auto* w = static_cast<QWidget*>(watched);
        // Only a top-level window the user turns to: not the main window (the kit stays the
        // one last used while the student looks at the listing), not a message box that
        // comes and goes, not a menu.
        if (w->isWindow() && w != main_ && !w->isModal() && !(w->windowType() == Qt::Popup) &&
            !(w->windowType() == Qt::ToolTip))
            kitLastUsed_ = w == kit_;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !TakesFromMainWindow(watched)) return false;
    const auto key = KitKeyOf(*static_cast<QKeyEvent*>(event));
    if (!key) return false;
    press_(*key);
    return true;
}

}  // namespace tarnek
