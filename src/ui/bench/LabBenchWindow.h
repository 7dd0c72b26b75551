// SPDX-License-Identifier: MIT
// The bench window (View > Lab Bench): a form where chips and boards are added, wired and
// taken out, and the bench file's text beside it (Edit as Text), both read by the bench reader
// (every problem listed, with its field or its line and column); the bench opened and saved on
// its own, and the boards drawn live from the machine at every refresh.
// Opened and closed like a debug window, never on screen with the Mnemonic Pad.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "ui/bench/BenchForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QVBoxLayout;

namespace tarnek {

class BoardWidget;
class PadOrDebugWindows;

class LabBenchDialog : public QDialog {
    Q_OBJECT
public:
    explicit LabBenchDialog(QWidget* parent);

    // Builds one widget a board (a bench put on the bus or taken off); `foldWiring` folds the
    // wiring away when a bench is on the machine (opened, not wired in this window).
    void Rebuild(const std::vector<bench::BoardConfig>& boards, const QString& path, bool foldWiring = true);
    // Shares the height between the wiring and the boards for the window's size.
    void FitWiring();
    void Show(const std::vector<bench::BoardState>& boards, std::uint64_t now);
    void SetText(const QString& text);
    QString Text() const;
    void SetProblems(const QString& text);

    QPlainTextEdit* Editor() const { return text_; }
    QLabel* Problems() const { return problems_; }
    QPushButton* ApplyButton() const { return apply_; }
    BenchForm* Form() const { return form_; }
    QTabWidget* Tabs() const { return tabs_; }
    const std::vector<BoardWidget*>& BoardWidgets() const { return boards_; }

signals:
    void OpenAsked();
    void SaveAsked();
    void ApplyAsked();
    void RemoveAsked();
    void SwitchesChanged(std::size_t board, std::uint8_t value);
    void VoltsChanged(std::size_t board, double volts);

private:
    void ListParts();

    QLabel* path_ = nullptr;
    BenchForm* form_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QSplitter* split_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* problems_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* wiringButton_ = nullptr;
    QWidget* wiring_ = nullptr;
    QWidget* boardsArea_ = nullptr;
    QVBoxLayout* boardsLayout_ = nullptr;
    std::vector<BoardWidget*> boards_;
};

// The window of one listing view, its command and the bench's link to the machine.
class LabBenchWindow : public QObject {
    Q_OBJECT
public:
    LabBenchWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent);
    ~LabBenchWindow() override;

    bool IsOpen() const { return dialog_ != nullptr; }
    LabBenchDialog* Dialog() const { return dialog_; }

    void Toggle();
    void Open();
    void Close();
    // Reads the boards and shows them. Part of the refresh pass.
    void Refresh();

    // Reads the bench file and puts it on the machine's bus; on refusal nothing changes and
    // the problems are returned ("FILE:LINE:COL: reason" lines), empty on success.
    std::string OpenBench(const std::string& path);
    // The bench text as written in the window: parsed and put on the bus, or its problems.
    std::string ApplyText(const std::string& text, const std::string& path);
    // The form's chip or board written into the bench text and put on the bus, or the text
    // kept and every problem returned (and shown at its field): empty on success.
    std::string AddFromForm(BenchForm::Part part);
    // The `index`-th chip or board taken out of the bench text, as AddFromForm.
    std::string RemoveFromForm(BenchForm::Part part, std::size_t index);
    // Writes the bench text to `path` through the careful writer; the problem, empty on success.
    std::string SaveBench(const std::string& path);
    // A program was opened or saved under `programPath`: the bench last used with it comes back.
    void ProgramOpened(const std::string& programPath);
    // The program now has the name `programPath` (a first save, Save As).
    void ProgramSaved(const std::string& programPath);
    // The program went (New, Close, an Open that failed): no path to remember a bench under
    // until the next one is named, and the old program's bench text goes with it.
    void ProgramClosed();

private:
    void Remember(const std::string& benchPath);
    void StartAfresh();
    std::string ApplyEdit(const std::string& text, const bench::AddedTable* added, BenchForm::Part part);
    std::string Put(std::unique_ptr<bench::Bench> bench, const std::string& path);
    void Say(const std::string& problems);
    void AskOpen();
    void AskSave();
    void Remove();

    QWidget* view_;
    QWidget* frame_;
    PadOrDebugWindows& screens_;
    QPointer<LabBenchDialog> dialog_;
    std::string programPath_;
    std::string text_;  // the bench text, kept while the window is closed
    std::uint64_t shownGeneration_ = ~std::uint64_t{0};
    bool editing_ = false;  // the bench changes from the window's own wiring
};

// The profile's memory of which bench goes with which program.
std::string RememberedBench(const std::string& programPath);
void RememberBench(const std::string& programPath, const std::string& benchPath);

}  // namespace tarnek
