// SPDX-License-Identifier: MIT
#include "ui/execution/ConditionDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <mutex>

#include "debug/DebugSession.h"
#include "machine/MachineLock.h"
#include "machine/NumberText.h"
#include "program/ProgramRecords.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/Zoom.h"

namespace tarnek {

ConditionDialog::ConditionDialog(std::uint16_t address, QWidget* parent) : QDialog(parent), address_(address) {
    const QString where = QString::fromStdString(FormatHex(address, 4));
    setWindowTitle(QCoreApplication::translate("ConditionDialog", "Breakpoint Condition at %1").arg(where));
    setObjectName(QStringLiteral("ConditionDialog"));
    setAccessibleName(windowTitle());
    setProperty("templateId", kConditionDialogId);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        QCoreApplication::translate("ConditionDialog", "Stop at %1 only &when (empty: always):").arg(where), this);
    layout->addWidget(label);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("ConditionField"));
    field_->setAccessibleName(QStringLiteral("Condition"));
    field_->setPlaceholderText(QStringLiteral("A == 0 && CY"));
    label->setBuddy(field_);
    layout->addWidget(field_);
    auto* help = new QLabel(QStringLiteral("A-L, BC DE HL SP PC, M, flags S Z AC P CY, [addr], port[n], hits; "
                                           "numbers in hex, 10d decimal; == != < <= > >= && || ! & | ^ + - *"),
                            this);
    help->setWordWrap(true);
    layout->addWidget(help);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("ConditionError"));
    error_->setAccessibleName(QStringLiteral("Error"));
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(error_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &ConditionDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // Wide enough for a condition with two comparisons and the help in three lines.
    setMinimumWidth(platform::Zoomed(440));
    std::lock_guard hold(MachineLock());
    field_->setText(QString::fromStdString(Debugging().ConditionText(address)));
}

void ConditionDialog::accept() {
    const std::string text = field_->text().toStdString();
    std::optional<ConditionError> error;
    {
        std::lock_guard hold(MachineLock());
        error = Debugging().SetCondition(address_, text);
    }
    if (error) {
        error_->setText(QString::fromStdString(DescribeConditionError(*error)));
        field_->setFocus();
        field_->setCursorPosition(std::max(0, error->column - 1));
        return;
    }
    QDialog::accept();
}

bool ConditionDialog::Ask(std::uint16_t address, QWidget* parent) {
    ConditionDialog dialog(address, parent);
    return platform::Modal().RunDialog(dialog) == QDialog::Accepted;
}

}  // namespace tarnek
