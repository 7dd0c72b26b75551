// SPDX-License-Identifier: MIT
// View > Trainer Kit: the kit's six-digit display and hex keypad over the core's Monitor.
// Opened and closed like a debug window, never on screen with the Mnemonic Pad; every key
// press takes the machine lock in the monitor and then refreshes every window, so a byte
// entered shows in the Memory Dump at once.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "kit/Monitor.h"

class QGridLayout;
class QPushButton;

namespace tarnek {

class KitKeyRouter;
class PadOrDebugWindows;
class SevenSegmentDigit;
struct ExecutionHost;

class KitDialog : public QDialog {
    Q_OBJECT
public:
    explicit KitDialog(QWidget* parent);

    void Show(const KitDisplay& display);
    QPushButton* Key(KitKey key) const { return keys_.at(key); }
    QWidget* DisplayPanel() const { return panel_; }
    SevenSegmentDigit* Digit(int position) const { return digits_[static_cast<std::size_t>(position)]; }  // from 0
    // Takes the zoom's font, or a smaller one where the screen has no room for the kit at it.
    void FitScreen();

signals:
    void KeyPressed(KitKey key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SizeDigits();
    void SizeKeys();

private:
    std::array<SevenSegmentDigit*, 6> digits_{};
    QGridLayout* digitGap_ = nullptr;  // the digits' grid, its gap between address and data
    QWidget* panel_ = nullptr;
    std::map<KitKey, QPushButton*> keys_;
};

class KitWindow : public QObject {
    Q_OBJECT
public:
    // `view` owns the View > Trainer Kit command and answers the runs (the program
    // window's execution host); `frame` owns the window.
    KitWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent);
    ~KitWindow() override;

    bool IsOpen() const { return dialog_ != nullptr; }
    KitDialog* Dialog() const { return dialog_; }
    Monitor& Kit() { return *monitor_; }
    // The kit is the tool window last used, so its keys typed into the main window are its.
    bool KitLastUsed() const;

    void Toggle();
    void Open();
    void Close();
    // Shows the monitor's display; part of the refresh pass.
    void Refresh();
    void Press(KitKey key);
    // Called with the address after a key that shows a byte of memory, so the Memory Dump
    // can bring it into view.
    void SetFollowMemory(std::function<void(std::uint16_t)> follow) { followMemory_ = std::move(follow); }

private:
    QWidget* view_;
    QWidget* frame_;
    PadOrDebugWindows& screens_;
    ExecutionHost* host_;
    std::unique_ptr<KitRunner> runner_;
    std::unique_ptr<Monitor> monitor_;
    QPointer<KitDialog> dialog_;
    QPointer<KitKeyRouter> keyRouter_;
    std::function<void(std::uint16_t)> followMemory_;
    bool polling_ = false;
};

}  // namespace tarnek
