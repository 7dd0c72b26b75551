// SPDX-License-Identifier: MIT
// The About box, template 100.
#pragma once

#include "ui/platform/DialogTemplate.h"

namespace tarnek {

class CAboutDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // Runs the box modally through the modal runner; it has nothing to answer.
    static void Ask(QWidget* parent);
};

}  // namespace tarnek
