// SPDX-License-Identifier: MIT
// The two modal dialogs of the Build and speed commands: the start address of a run and the
// execution speed slider.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "ui/platform/DialogTemplate.h"
#include "ui/resources/DialogTemplates.h"

class QSlider;

namespace tarnek {

using res::kIdcExecutionAddress;
using res::kIdcSpeedRealTime;
using res::kIdcSpeedTrackbar;
using res::kIdcSpeedValue;
using res::kIddExecutionSpeed;
using res::kIddGetExecutionAddress;

// "Get Execution Address": a four-character upper-case field after "0x".
class CGetExecutionAddressDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CGetExecutionAddressDlg(QWidget* parent = nullptr);
    // The field preset to `preset`: the typed text on OK, nothing on Cancel.
    static std::optional<std::string> Ask(const std::string& preset, QWidget* parent);
    void SetAddress(const QString& text);
    QString Address() const;

protected:
    void showEvent(QShowEvent* event) override;
};

// "Set Execution Speed": the trackbar from one instruction a second (0) to full speed (100),
// the speed it sets in words under it ("10 instr/s").
class CExecutionSpeedDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CExecutionSpeedDlg(QWidget* parent = nullptr);
    struct Choice {
        int position;
        bool realTime;
    };
    // The trackbar at `speedPosition`, the box ticked for real time: both on OK, nothing on
    // Cancel. While the dialog is up every move of the trackbar sets the speed at once, so
    // a running program follows it; Cancel puts the speed back as it was.
    static std::optional<Choice> Ask(int& speedPosition, bool realTime, QWidget* parent);
    // The words under the trackbar, also its description for screen readers.
    QString ValueText() const;
    QSlider* Trackbar() const;
    void SetPosition(int position);
    int Position() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowValue(int position);
};

}  // namespace tarnek
