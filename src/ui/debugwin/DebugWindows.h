// The five debug windows of a listing view. Each window object lives as long as the view and
// keeps its texts; its on-screen dialog exists only while it is open. The windows draw what
// the refresh pass of debugwin/RefreshPass decides and run the modify dialogs.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "debugwin/DumpText.h"
#include "debugwin/FieldTexts.h"
#include "debugwin/RefreshPass.h"
#include "history/Changes.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/shell/PadOrDebugWindows.h"

class QListWidget;

namespace tarnek {

class TrainerWindow;

// The screen-size dialog font of DisplaySettings as the debug windows are built in.
QFont DebugWindowFont();

// What every debug window does: open from its template with the screen-size font, close by
// its command, its close box or Esc, and keep its visibility flag equal to being on screen.
class CDebugWindow : public QObject {
    Q_OBJECT
public:
    // `frame` is the main window: the window's owner, and where its position is measured from.
    CDebugWindow(QWidget* frame, int templateId, bool DebugViewState::*visible, QPoint position);
    ~CDebugWindow() override;

    int TemplateId() const { return templateId_; }
    bool IsOpen() const { return DebugView().*visible_ && dialog_; }
    // The on-screen window, nullptr while closed.
    platform::CTemplateDialog* Dialog() const { return dialog_; }
    QWidget* Control(int id) const { return dialog_ ? dialog_->Control(id) : nullptr; }

    void Open();
    void Close();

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
    QPointer<platform::CTemplateDialog> dialog_;
};

class CRegistersDlg : public CDebugWindow {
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

class CCyclesDlg : public CDebugWindow {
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
class CDumpWindow : public CDebugWindow {
    Q_OBJECT
public:
    CDumpWindow(QWidget* frame, DumpKind kind, int templateId, bool DebugViewState::*visible,
                QPoint position, int listId);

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
    void OnDisplayStyle();
    void OnAddressRange();

    // The student chose where the dump starts (Address Range): it stays there.
    bool rangeChosen_ = false;

private:
    DumpKind kind_;
    int listId_;
};

class CMemoryDumpDlg : public CDumpWindow {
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

class CStackDlg : public CDumpWindow {
    Q_OBJECT
public:
    explicit CStackDlg(QWidget* frame);

protected:
    void Populate() override;
};

class CInputOutputDlg : public CDumpWindow {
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
class CDebugWindows : public QObject, public DebugWindowSet, private DebugWindowsHost {
    Q_OBJECT
public:
    // `view` owns the commands and parents the Modify dialogs; `frame` owns the windows.
    CDebugWindows(QWidget* view, QWidget* frame, PadOrDebugWindows& screens);
    ~CDebugWindows() override;

    CRegistersDlg& Registers() { return registers_; }
    CMemoryDumpDlg& Memory() { return memory_; }
    CCyclesDlg& Cycles() { return cycles_; }
    CStackDlg& Stack() { return stack_; }
    CInputOutputDlg& InputOutput() { return io_; }
    CDumpWindow& Dump(DumpKind kind);
    TrainerWindow& Trainer() { return *trainer_; }

    // The toggle command of a window: opens it when closed (hiding the pad), else closes it.
    void Toggle(CDebugWindow& window);
    void Open(CDebugWindow& window);
    // What execution control opens at the first run: Memory Dump, Stack, Registers, Cycles,
    // each only if closed.
    void OpenStartDebugWindows();
    // Showing the pad closes every debug window.
    void CloseAll() override;
    bool AnyOpen() const override;

    // The windows' part of the refresh pass: readings under the machine lock, then they draw.
    void Refresh(RefreshScope scope);
    // Tells whether a run is going on, for the pass that fills a window as it opens.
    void SetScopeSource(std::function<RefreshScope()> source) { scopeSource_ = std::move(source); }

    // The Modify menu.
    void OnModifyRegisters();
    void OnFillMemoryLocations();
    void OnFillSingleLocation();

private:
    void RegisterCommands();
    std::array<CDebugWindow*, 5> All();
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
    std::function<RefreshScope()> scopeSource_ = [] { return RefreshScope::Stopped; };
    CRegistersDlg registers_;
    CMemoryDumpDlg memory_;
    CCyclesDlg cycles_;
    CStackDlg stack_;
    CInputOutputDlg io_;
    TrainerWindow* trainer_;  // a child of this object, with the same rules as the five
};

}  // namespace tarnek
