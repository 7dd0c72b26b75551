// SPDX-License-Identifier: MIT
// The five debug windows of a listing view. Each window object lives as long as the view and
// keeps its texts; its on-screen dialog exists only while it is open. The windows draw what
// the refresh pass of debugwin/RefreshPass decides and run the modify dialogs.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "debugwin/DumpText.h"
#include "debugwin/FieldTexts.h"
#include "debugwin/RefreshPass.h"
#include "history/Changes.h"
#include "ui/debugwin/ProfileViews.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/shell/PadOrDebugWindows.h"

class QListWidget;

namespace tarnek {

class TimingWindow;
class TrainerWindow;
class LabBenchWindow;
class KitWindow;
class WatchWindow;

// The screen-size dialog font of DisplaySettings as the debug windows are built in.
QFont DebugWindowFont();
// The colour of a changed value, readable on the palette's own base (light or dark); it
// always comes with the bold face, never alone.
QColor ChangedValueColour(const QPalette& palette);

// Whether a run is going on: a pass outside the timer's (a window opening, a document
// command) reads the rows a run can change, or every row while the machine stands still.
RefreshScope CurrentRefreshScope();

// What every debug window does: open from its template with the screen-size font, close by
// its command, its close box or Esc, and keep its visibility flag equal to being on screen.
class DebugWindow : public QObject {
    Q_OBJECT
public:
    // `frame` is the main window: the window's owner, and where its position is measured from.
    DebugWindow(QWidget* frame, int templateId, bool DebugViewState::*visible, QPoint position);
    ~DebugWindow() override;

    int TemplateId() const { return templateId_; }
    bool IsOpen() const { return DebugView().*visible_ && dialog_; }
    // The on-screen window, nullptr while closed.
    platform::TemplateDialog* Dialog() const { return dialog_; }
    QWidget* Control(int id) const { return dialog_ ? dialog_->Control(id) : nullptr; }

    void Open();
    void Close();
    // The window made the active one, with the keyboard in it.
    void Focus();
    bool HasKeyboard() const;

protected:
    // Buttons connected and contents shown, right after the window is created.
    virtual void Populate() = 0;
    QWidget* frame_;

private:
    void Closed();  // close box or Esc

    int templateId_;
    bool DebugViewState::*visible_;
    QPoint position_;  // dialog units from the main window's client area
    // Where the window was when last closed: it opens there again, so a window the student
    // moved stays where it was put, and a place is looked for only once.
    std::optional<QPoint> lastPlace_;
    QPointer<platform::TemplateDialog> dialog_;
};

class CRegistersDlg : public DebugWindow {
    Q_OBJECT
public:
    explicit CRegistersDlg(QWidget* frame);
    void Show(const RegisterTexts& texts);
    const RegisterTexts& Texts() const { return texts_; }

protected:
    void Populate() override;

private:
    void PutTexts();
    RegisterTexts texts_;  // empty until the first refresh pass
};

class CCyclesDlg : public DebugWindow {
    Q_OBJECT
public:
    explicit CCyclesDlg(QWidget* frame);
    void Show(const CyclesTexts& texts);
    const CyclesTexts& Texts() const { return texts_; }

protected:
    void Populate() override;

private:
    void PutTexts();
    CyclesTexts texts_;
};

// A window with a dump list: one text item per row, in row order.
class DumpWindow : public DebugWindow {
    Q_OBJECT
public:
    DumpWindow(QWidget* frame, DumpKind kind, int templateId, bool DebugViewState::*visible, QPoint position,
               int listId);

    DumpKind Kind() const { return kind_; }
    QListWidget* List() const;
    void ShowRows(const std::vector<std::string>& rows);
    void ShowRow(int row, const std::string& text);
    // The rows scrolled into the list's view.
    VisibleRows ShownRows() const;
    // Reads every row from the machine (under the machine lock) and shows them.
    void RebuildFull();
    // Rows with cells the last step, stop or Step Back changed: rebuilt, bold, coloured and
    // named with the changed cells; rows marked before and no longer changed lose the mark.
    void MarkChanges(const ChangeRecord& changes);
    // The marked cells of a row, bit i for cell i; 0 when the row carries no mark.
    std::uint32_t MarkedCells(int row) const;

signals:
    // The student wrote into the machine from this window (Fill, Copy, Modify): every
    // other window shows the new values at once.
    void Modified();

protected:
    void Populate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnDisplayStyle();
    void OnAddressRange();

    // The student chose where the dump starts (Address Range): it stays there.
    bool rangeChosen_ = false;

private:
    // The watch menu of the current row's first cell, as the Menu key asks for it.
    void ShowKeyboardMenu();
    DumpKind kind_;
    int listId_;
};

class CMemoryDumpDlg : public DumpWindow {
    Q_OBJECT
public:
    explicit CMemoryDumpDlg(QWidget* frame);

protected:
    void Populate() override;

private:
    void OnFillMemory();
    void OnFillSingleMemory();
    void OnCopyBlock();
};

class CStackDlg : public DumpWindow {
    Q_OBJECT
public:
    explicit CStackDlg(QWidget* frame);
    CallStackPanel& Calls() { return calls_; }

protected:
    void Populate() override;

private:
    CallStackPanel calls_;
};

class CInputOutputDlg : public DumpWindow {
    Q_OBJECT
public:
    explicit CInputOutputDlg(QWidget* frame);

protected:
    void Populate() override;

private:
    void OnModify();
};

// The five windows of one view, their toggle and Modify commands, and their part of the
// refresh pass. Which of them may be on screen with the pad is `screens`' to decide.
class DebugWindows : public QObject, public DebugWindowSet, private DebugWindowsHost {
    Q_OBJECT
public:
    // `view` owns the commands and parents the Modify dialogs; `frame` owns the windows.
    DebugWindows(QWidget* view, QWidget* frame, PadOrDebugWindows& screens);
    ~DebugWindows() override;

    CRegistersDlg& Registers() { return registers_; }
    CMemoryDumpDlg& Memory() { return memory_; }
    CCyclesDlg& Cycles() { return cycles_; }
    CStackDlg& Stack() { return stack_; }
    CInputOutputDlg& InputOutput() { return io_; }
    DumpWindow& Dump(DumpKind kind);
    TrainerWindow& Trainer() { return *trainer_; }
    TimingWindow& Timing() { return *timing_; }
    LabBenchWindow& LabBench() { return *labBench_; }
    KitWindow& Kit() { return *kit_; }
    WatchWindow& Watch() { return *watch_; }
    void FollowMemory(std::uint16_t address);
    // View > Show Line Costs: the listing's cost column.
    bool LineCostsShown() const { return lineCosts_; }
    void SetLineCosts(bool on);

    // The toggle command of a window: opens it when closed (hiding the pad), else closes it.
    void Toggle(DebugWindow& window);
    // The window's key or View menu item: Toggle, but an open dump window without the
    // keyboard takes it instead of closing.
    void ToggleByCommand(DebugWindow& window);
    void Open(DebugWindow& window);
    // What execution control opens at the first run: Memory Dump, Stack, Registers, Cycles,
    // each only if closed.
    void OpenStartDebugWindows();
    // Showing the pad closes every debug window.
    void CloseAll() override;
    bool AnyOpen() const override;

    // The windows' part of the refresh pass: readings under the machine lock, then they draw.
    void Refresh(RefreshScope scope);

    // The Modify menu.
    void OnModifyRegisters();
    void OnFillMemoryLocations();
    void OnFillSingleLocation();

private:
    void RegisterCommands();
    std::array<DebugWindow*, 5> All();
    // After a write of the student's own: every open window shows the machine as it is now.
    void ShowModified();

    // DebugWindowsHost
    void ShowCyclesTexts(const CyclesTexts& texts) override { cycles_.Show(texts); }
    void ShowRegisterTexts(const RegisterTexts& texts) override { registers_.Show(texts); }
    void RebuildDump(DumpKind kind, const std::vector<std::string>& rows) override { Dump(kind).ShowRows(rows); }
    void RebuildDumpRow(DumpKind kind, int row, const std::string& text) override { Dump(kind).ShowRow(row, text); }
    VisibleRows VisibleDumpRows(DumpKind kind) const override;

    QWidget* view_;
    PadOrDebugWindows& screens_;
    CRegistersDlg registers_;
    CMemoryDumpDlg memory_;
    CCyclesDlg cycles_;
    CStackDlg stack_;
    CInputOutputDlg io_;
    TrainerWindow* trainer_;    // a child of this object, with the same rules as the five
    TimingWindow* timing_;      // the same
    LabBenchWindow* labBench_;  // the same
    KitWindow* kit_;            // the same
    WatchWindow* watch_;        // the same
    bool lineCosts_ = false;
};

}  // namespace tarnek
