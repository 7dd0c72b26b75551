// SPDX-License-Identifier: MIT
#include "ui/shell/LanguageCommands.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <memory>

#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/Translation.h"
#include "ui/resources/CommandIds.h"

namespace tarnek {
namespace {

// Every window, dialog and table text was put into the language when it was built, so
// the new one shows at the next start rather than half the program in each language.
void ChooseLanguage() {
    std::unique_ptr<QDialog> dialog(MakeLanguageDialog());
    if (platform::Modal().RunDialog(*dialog) != QDialog::Accepted) return;
    const auto* list = dialog->findChild<QListWidget*>(QStringLiteral("languageList"));
    const QListWidgetItem* item = list->currentItem();
    if (!item) return;
    const QString code = item->data(Qt::UserRole).toString();
    if (code == platform::StartLanguage()) return;
    platform::SetChosenLanguage(code);
    platform::MessageBox(QCoreApplication::translate("Language", "The language changes when Tarnek is started again."));
}

}  // namespace

QDialog* MakeLanguageDialog() {
    auto* dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("languageDialog"));
    dialog->setWindowTitle(QCoreApplication::translate("Language", "Language"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("Language", "Tarnek starts in this language the next time:"), dialog));
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("languageList"));
    const QString current = platform::StartLanguage();
    for (const platform::Language& language : platform::Languages()) {
        // Each name in its own language, so a student finds it whatever the program speaks.
        auto* item = new QListWidgetItem(QString::fromUtf8(language.name), list);
        item->setData(Qt::UserRole, QString::fromLatin1(language.code));
        if (current == QLatin1String(language.code)) list->setCurrentItem(item);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return dialog;
}

void InstallLanguageCommand(QObject* owner) {
    platform::Commands().Register(cmd::kLanguage, owner, platform::RouteLevel::Application, [] { ChooseLanguage(); });
}

}  // namespace tarnek
