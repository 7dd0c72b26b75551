#include "shell/AboutDlg.h"

#include <QLabel>

#include "platform/MessageBox.h"
#include "platform/ModalRunner.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "resources/ToolbarImages.h"

namespace tarnek {

CAboutDlg::CAboutDlg(QWidget* parent) : CTemplateDialog(res::kIddAbout, parent) {
    SetControlText(res::kIdcAboutTitle, platform::ToQString(res::kAboutTitleLine));
    if (auto* title = ControlAs<QLabel>(res::kIdcAboutTitle)) title->setWordWrap(true);
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->text().isEmpty() && label->objectName().isEmpty())
            label->setPixmap(res::ApplicationIcon().pixmap(QSize(32, 32), label->devicePixelRatioF()));
    }
}

void CAboutDlg::Ask(QWidget* parent) {
    CAboutDlg dialog(parent);
    platform::Modal().RunDialog(dialog);
}

}  // namespace tarnek
