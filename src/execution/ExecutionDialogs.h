// The two modal dialogs of the Build and speed commands: the start address of a run and the
// execution speed slider.
#pragma once

#include <QString>

#include "platform/DialogTemplate.h"

class QSlider;

namespace tarnek {

inline constexpr int kIddExecutionSpeed = 141;
inline constexpr int kIdcSpeedTrackbar = 1019;
inline constexpr int kIddGetExecutionAddress = 150;
inline constexpr int kIdcExecutionAddress = 1083;

// Registers templates 141 and 150 with the dialog builder (once; later calls do nothing).
void RegisterExecutionTemplates();

// "Get Execution Address": a four-character upper-case field after "0x".
class CGetExecutionAddressDlg : public platform::CTemplateDialog {
    Q_OBJECT
public:
    explicit CGetExecutionAddressDlg(QWidget* parent = nullptr);
    void SetAddress(const QString& text);
    QString Address() const;

protected:
    void showEvent(QShowEvent* event) override;
};

// "Set Execution Speed": the trackbar from slow (0) to fast (100).
class CExecutionSpeedDlg : public platform::CTemplateDialog {
    Q_OBJECT
public:
    explicit CExecutionSpeedDlg(QWidget* parent = nullptr);
    QSlider* Trackbar() const;
    void SetPosition(int position);
    int Position() const;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tarnek
