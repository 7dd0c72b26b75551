// SPDX-License-Identifier: MIT
// The kit's keys on the computer's keyboard, and where they reach the kit.
//
// In the kit's own window every kit key works, wherever the focus is in it. In the main
// window the kit's keys work too while the kit is the tool window last used: the student
// keys a program in, clicks into the listing to look at it, and types on. They stay the
// main window's where it needs them: never while the Mnemonic Pad is on screen, a text
// field has the focus or the menu bar has the keyboard, never with Ctrl, Alt or Meta (the menus and their shortcuts), never
// Shift with anything but a digit or a letter (Shift+Del is Cut); and once another tool
// window (the Registers, the Memory Dump...) has been used since, they are the main
// window's again until the kit is used.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "kit/Monitor.h"

class QKeyEvent;
class QWidget;

namespace tarnek {

// The kit key a keyboard key stands for: 0-9 and A-F the hex keys, Enter NEXT, Backspace
// PREV, and the letters and keys shown on the kit's keys; none for anything else.
std::optional<KitKey> KitKeyOf(const QKeyEvent& event);

// Watches the application's windows for the kit: which tool window was used last, and the
// kit's keys typed into the main window while the kit was. `press` gets those keys.
class KitKeyRouter : public QObject {
    Q_OBJECT
public:
    // `mainWindow` is the program window the kit belongs to, `kit` its window.
    KitKeyRouter(QWidget* mainWindow, QWidget* kit, std::function<void(KitKey)> press, QObject* parent);
    // The kit is the tool window last used (it is, as it opens).
    bool KitLastUsed() const { return kitLastUsed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakesFromMainWindow(QObject* watched) const;

    QPointer<QWidget> main_;
    QPointer<QWidget> kit_;
    std::function<void(KitKey)> press_;
    bool kitLastUsed_ = true;
};

}  // namespace tarnek
