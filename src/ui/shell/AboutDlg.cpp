// SPDX-License-Identifier: MIT
#include "ui/shell/AboutDlg.h"

#include <QLabel>

#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/Translation.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/StringTable.h"
#include "ui/resources/ToolbarImages.h"

namespace tarnek {

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(res::kIddAbout, parent) {
    SetControlText(res::kIdcAboutTitle, platform::Translated(platform::kStringContext, res::kAboutTitleLine));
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
