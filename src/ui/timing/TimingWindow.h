// SPDX-License-Identifier: MIT
// The Timing Diagram window (View > Timing Diagram): the machine cycles of the instruction
// last executed, or of the one at the arrow before it runs, T-state by T-state, with the
// real addresses and bytes on the buses; beside the drawing the same diagram as a table for
// screen readers. Opened and closed like a debug window, never on screen with the Mnemonic
// Pad; refreshed by the refresh pass, so it follows Step Execute, Step Back, Run to Line and
// every stop. A listing line chosen from the listing's context menu is shown until the
// machine moves on.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "debugwin/TimingContent.h"
#include "timing/TimingDrawing.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableWidget;

namespace tarnek {

class PadOrDebugWindows;

// The drawing at the zoom, painted in its own units: as sharp at 300 % as at 100 %.
class TimingDiagramView : public QWidget {
    Q_OBJECT
public:
    explicit TimingDiagramView(QWidget* parent = nullptr);
    void SetDrawing(TimingDrawing drawing);
    const TimingDrawing& Drawing() const { return drawing_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TimingDrawing drawing_;
};

class TimingDialog : public QDialog {
    Q_OBJECT
public:
    explicit TimingDialog(QWidget* parent);

    void Show(const TimingContent& content);

    QLabel* Header() const { return header_; }
    QCheckBox* AtArrowBox() const { return atArrow_; }
    QTableWidget* Table() const { return table_; }
    TimingDiagramView* Diagram() const { return diagram_; }
    QPushButton* ExportSvgButton() const { return exportSvg_; }
    QPushButton* ExportPngButton() const { return exportPng_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* HandoutButton() const { return handout_; }
    // The drawing gets the room it needs, the table keeps a few rows.
    void ShareRoom();

private:
    void FollowZoom();

    QLabel* header_ = nullptr;
    QCheckBox* atArrow_ = nullptr;
    QPushButton* exportSvg_ = nullptr;
    QPushButton* exportPng_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* handout_ = nullptr;
    QSplitter* split_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    TimingDiagramView* diagram_ = nullptr;
    QTableWidget* table_ = nullptr;
};

// The window of one listing view and its View > Timing Diagram command.
class TimingWindow : public QObject {
    Q_OBJECT
public:
    TimingWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent);
    ~TimingWindow() override;

    bool IsOpen() const { return dialog_ != nullptr; }
    TimingDialog* Dialog() const { return dialog_; }
    const TimingContent& Content() const { return content_; }
    // Shows the instruction at the arrow before it runs rather than the last executed one.
    void SetAtArrow(bool atArrow);
    bool AtArrow() const { return atArrow_; }

    void Toggle();
    void Open();
    void Close();
    // Reads the machine and shows it when it has moved since the last time (or the choice of
    // what to show changed). Part of every refresh pass, a run's included: the pass of a
    // stop may come while the run thread is still winding down.
    void Refresh();
    // The listing's "Timing Diagram of this instruction": opens the window on the line at
    // `address`, with the registers, flags and memory as they are now.
    void ShowLine(std::uint16_t address);

    void OnExportSvg();
    void OnExportPng();
    void OnPrint();
    void OnPrintHandout();

private:
    // Where the machine stands: a chosen line is shown until this changes.
    struct MachineMark {
        std::uint16_t pc;
        std::uint64_t tStates;
        std::uint64_t recorded;
        bool operator==(const MachineMark&) const = default;
    };
    static MachineMark MarkNow();
    QString Title() const;
    // The next Refresh reads the machine even if it has not moved.
    void Invalidate() { shown_.reset(); }

    QWidget* view_;
    QWidget* frame_;
    PadOrDebugWindows& screens_;
    QPointer<TimingDialog> dialog_;
    TimingContent content_;
    bool atArrow_ = false;
    std::optional<std::uint16_t> chosenLine_;
    MachineMark chosenAt_{};
    std::optional<MachineMark> shown_;  // where the machine stood for what is shown
};

}  // namespace tarnek
