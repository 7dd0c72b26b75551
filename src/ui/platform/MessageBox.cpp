// SPDX-License-Identifier: MIT
#include "ui/platform/MessageBox.h"

#include <QLabel>
#include <QMessageBox>

#include "ui/platform/ModalRunner.h"
#include "ui/platform/Translation.h"
#include "ui/resources/StringTable.h"

namespace tarnek::platform {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString ApplicationTitle() { return Translated(kStringContext, res::String(res::kIdsAppTitle)); }

namespace {

Reply Show(const QString& text, const QString& detail, Buttons buttons, QWidget* parent) {
    QMessageBox box(parent);
    box.setWindowTitle(ApplicationTitle());
    box.setIcon(QMessageBox::NoIcon);
    box.setText(text);
    // In sight under the first line rather than behind a "Show Details" button: the reason
    // is what the student needs to read.
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty()) {
        box.setInformativeText(detail);
        // The box leaves its second label to guess; a file named "<b>x</b>.sim" is shown as named.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    return Modal().RunMessageBox(box, buttons);
}

}  // namespace

Reply MessageBox(const QString& text, Buttons buttons, QWidget* parent) { return Show(text, {}, buttons, parent); }

Reply MessageBox(std::string_view text, Buttons buttons, QWidget* parent) {
    return MessageBox(ToQString(text), buttons, parent);
}

Reply MessageBoxWithDetail(std::string_view text, std::string_view detail, QWidget* parent) {
    return Show(ToQString(text), ToQString(detail), Buttons::Ok, parent);
}

}  // namespace tarnek::platform
