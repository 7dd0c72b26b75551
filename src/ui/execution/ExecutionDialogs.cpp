// SPDX-License-Identifier: MIT
#include "ui/execution/ExecutionDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "execution/RunDisplay.h"
#include "ui/platform/ModalRunner.h"

namespace tarnek {

CGetExecutionAddressDlg::CGetExecutionAddressDlg(QWidget* parent) : TemplateDialog(kIddGetExecutionAddress, parent) {}

std::optional<std::string> CGetExecutionAddressDlg::Ask(const std::string& preset, QWidget* parent) {
    CGetExecutionAddressDlg dialog(parent);
    dialog.SetAddress(QString::fromStdString(preset));
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.Address().toStdString();
}

void CGetExecutionAddressDlg::SetAddress(const QString& text) { SetControlText(kIdcExecutionAddress, text); }

QString CGetExecutionAddressDlg::Address() const { return ControlText(kIdcExecutionAddress); }

void CGetExecutionAddressDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    // The preset is selected, so typing replaces it: the field holds only four characters.
    if (auto* field = ControlAs<QLineEdit>(kIdcExecutionAddress)) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
    }
}

CExecutionSpeedDlg::CExecutionSpeedDlg(QWidget* parent) : TemplateDialog(kIddExecutionSpeed, parent) {
    QSlider* bar = Trackbar();
    // A trackbar's own range, which a slider does not have by default; a page is half a
    // decade, so Page Up and Page Down step as the toolbar buttons do.
    bar->setRange(kSpeedTrackbarMin, kSpeedTrackbarMax);
    bar->setSingleStep(1);
    bar->setPageStep(kSpeedButtonStep);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(kSpeedDecade);
    if (auto* value = ControlAs<QLabel>(kIdcSpeedValue)) value->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    connect(bar, &QSlider::valueChanged, this, [this](int position) { ShowValue(position); });
    ShowValue(bar->value());
}

void CExecutionSpeedDlg::ShowValue(int position) {
    const QString text = QString::fromStdString(SpeedText(position));
    if (auto* value = ControlAs<QLabel>(kIdcSpeedValue)) value->setText(text);
    // The slider's number alone (14) tells a screen reader nothing: it says the speed too.
    Trackbar()->setAccessibleDescription(text);
}

QString CExecutionSpeedDlg::ValueText() const {
    auto* value = ControlAs<QLabel>(kIdcSpeedValue);
    return value ? value->text() : QString();
}

std::optional<CExecutionSpeedDlg::Choice> CExecutionSpeedDlg::Ask(int& speedPosition, bool realTime, QWidget* parent) {
    CExecutionSpeedDlg dialog(parent);
    dialog.SetPosition(speedPosition);
    auto* box = dialog.ControlAs<QCheckBox>(kIdcSpeedRealTime);
    if (box) box->setChecked(realTime);
    const int before = speedPosition;
    const double delayBefore = RunDisplay().instructionDelay;
    // The slider drives the run while the dialog is up: a student hears the speed change.
    connect(dialog.Trackbar(), &QSlider::valueChanged, &dialog,
            [&speedPosition](int position) { SetExecutionSpeed(speedPosition, position); });
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) {
        speedPosition = before;
        RunDisplay().instructionDelay = delayBefore;
        return std::nullopt;
    }
    return Choice{dialog.Position(), box ? box->isChecked() : realTime};
}

QSlider* CExecutionSpeedDlg::Trackbar() const { return ControlAs<QSlider>(kIdcSpeedTrackbar); }

void CExecutionSpeedDlg::SetPosition(int position) { Trackbar()->setValue(SpeedDialogPosition(position)); }

int CExecutionSpeedDlg::Position() const { return Trackbar()->value(); }

void CExecutionSpeedDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    Trackbar()->setFocus(Qt::TabFocusReason);  // the arrow keys move it at once
}

}  // namespace tarnek
