#include "execution/ExecutionDialogs.h"

#include <QLineEdit>
#include <QSlider>

#include "execution/RunDisplay.h"

namespace tarnek {

using platform::ControlKind;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;

void RegisterExecutionTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::RegisterDialogTemplate(platform::DialogTemplate{
        kIddGetExecutionAddress,
        "Get Execution Address",
        "MS Sans Serif",
        8,
        QSize(186, 47),
        {
            {ControlKind::Static, kIdStatic, "Enter the Starting Address", QRect(7, 7, 110, 8)},
            {ControlKind::Static, kIdStatic, "Address", QRect(7, 26, 30, 8)},
            {ControlKind::Static, kIdStatic, "0x", QRect(41, 26, 10, 8)},
            {ControlKind::Edit, kIdcExecutionAddress, "", QRect(53, 24, 40, 12), 4, true},
            {ControlKind::DefaultButton, kIdOk, "OK", QRect(129, 7, 50, 14)},
            {ControlKind::Button, kIdCancel, "Cancel", QRect(129, 26, 50, 14)},
        },
    });
    platform::RegisterDialogTemplate(platform::DialogTemplate{
        kIddExecutionSpeed,
        "Set Execution Speed",
        "MS Sans Serif",
        8,
        QSize(145, 81),
        {
            {ControlKind::Static, kIdStatic, "Select the Execution Speed", QRect(7, 7, 131, 8)},
            {ControlKind::Slider, kIdcSpeedTrackbar, "", QRect(7, 20, 131, 18)},
            {ControlKind::Static, kIdStatic, "Slow", QRect(7, 40, 24, 8)},
            {ControlKind::Static, kIdStatic, "Average", QRect(58, 40, 30, 8)},
            {ControlKind::Static, kIdStatic, "Fast", QRect(121, 40, 17, 8)},
            {ControlKind::DefaultButton, kIdOk, "OK", QRect(18, 58, 50, 14)},
            {ControlKind::Button, kIdCancel, "Cancel", QRect(77, 58, 50, 14)},
        },
    });
}

namespace {

int BuildAddressTemplate() {
    RegisterExecutionTemplates();
    return kIddGetExecutionAddress;
}

int BuildSpeedTemplate() {
    RegisterExecutionTemplates();
    return kIddExecutionSpeed;
}

}  // namespace

CGetExecutionAddressDlg::CGetExecutionAddressDlg(QWidget* parent) : CTemplateDialog(BuildAddressTemplate(), parent) {}

void CGetExecutionAddressDlg::SetAddress(const QString& text) { SetControlText(kIdcExecutionAddress, text); }

QString CGetExecutionAddressDlg::Address() const { return ControlText(kIdcExecutionAddress); }

void CGetExecutionAddressDlg::showEvent(QShowEvent* event) {
    CTemplateDialog::showEvent(event);
    // The preset is selected, so typing replaces it: the field holds only four characters.
    if (auto* field = ControlAs<QLineEdit>(kIdcExecutionAddress)) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
    }
}

CExecutionSpeedDlg::CExecutionSpeedDlg(QWidget* parent) : CTemplateDialog(BuildSpeedTemplate(), parent) {
    QSlider* bar = Trackbar();
    // A trackbar's own range, which a slider does not have by default.
    bar->setRange(kSpeedTrackbarMin, kSpeedTrackbarMax);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(10);
}

QSlider* CExecutionSpeedDlg::Trackbar() const { return ControlAs<QSlider>(kIdcSpeedTrackbar); }

void CExecutionSpeedDlg::SetPosition(int position) { Trackbar()->setValue(SpeedDialogPosition(position)); }

int CExecutionSpeedDlg::Position() const { return Trackbar()->value(); }

void CExecutionSpeedDlg::showEvent(QShowEvent* event) {
    CTemplateDialog::showEvent(event);
    Trackbar()->setFocus(Qt::TabFocusReason);  // the arrow keys move it at once
}

}  // namespace tarnek
