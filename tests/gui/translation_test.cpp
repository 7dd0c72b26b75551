// SPDX-License-Identifier: MIT
// The tables' texts reach Qt through the translators: the template loader translates a
// dialog's caption and its labels and buttons, the menu
// builder each popup's title. A translator of our own stands in for a .qm file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <memory>

#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/Translation.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/Menus.h"
#include "ui/shell/LanguageCommands.h"

namespace tarnek::test {
namespace {

class FakeTranslator : public QTranslator {
public:
    void Add(const char* context, const char* source, const QString& text) {
        texts_[QStringLiteral("%1|%2").arg(QLatin1String(context), QString::fromUtf8(source))] = text;
    }
    QString translate(const char* context, const char* source, const char*, int) const override {
        return texts_.value(QStringLiteral("%1|%2").arg(QLatin1String(context), QString::fromUtf8(source)));
    }
    bool isEmpty() const override { return false; }

private:
    QMap<QString, QString> texts_;
};

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { QCoreApplication::installTranslator(&translator_); }
    void TearDown() override { QCoreApplication::removeTranslator(&translator_); }
    FakeTranslator translator_;
};

TEST_F(TranslationTest, TheTemplateLoaderTranslatesCaptionsLabelsAndButtons) {
    translator_.Add("Dialogs", "Label Entry", QStringLiteral("Étiquette"));
    translator_.Add("Dialogs", "Enter The Label", QStringLiteral("Entrez l'étiquette"));
    translator_.Add("Dialogs", "OK", QStringLiteral("Valider"));
    platform::TemplateDialog dialog(res::kIddLabelEntry);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Étiquette"));
    EXPECT_EQ(dialog.ControlText(res::kIdcLabelPrompt), QStringLiteral("Entrez l'étiquette"));
    EXPECT_EQ(dialog.ControlText(res::kIdOk), QStringLiteral("Valider"));
    // Without a translation the English text stays.
    EXPECT_EQ(dialog.ControlText(res::kIdCancel), QStringLiteral("Cancel"));
}

TEST_F(TranslationTest, TheMenuBuilderTranslatesPopupTitles) {
    translator_.Add("Menu", "&File", QStringLiteral("&Fichier"));
    translator_.Add("Menu", "Im&port", QStringLiteral("Im&porter"));
    QMenuBar bar;
    platform::Commands().BuildMenuBar(&bar, res::kMenuDocument);
    const QList<QAction*> popups = bar.actions();
    ASSERT_FALSE(popups.isEmpty());
    EXPECT_EQ(popups.first()->text(), QStringLiteral("&Fichier"));
    bool sawImport = false;
    for (QAction* a : popups.first()->menu()->actions()) sawImport |= a->text() == QStringLiteral("Im&porter");
    EXPECT_TRUE(sawImport);
    EXPECT_EQ(popups.at(1)->text(), QStringLiteral("&Edit"));  // untranslated: English
}

TEST(LanguageDialog, ListsEveryLanguageInItsOwnName) {
    std::unique_ptr<QDialog> dialog(MakeLanguageDialog());
    const auto* list = dialog->findChild<QListWidget*>(QStringLiteral("languageList"));
    ASSERT_NE(list, nullptr);
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("हिन्दी"), QStringLiteral("Español"),
                                  QStringLiteral("Português (Brasil)"), QStringLiteral("Français"),
                                  QStringLiteral("தமிழ்"), QStringLiteral("తెలుగు"), QStringLiteral("বাংলা"),
                                  QStringLiteral("简体中文"), QStringLiteral("العربية"), QStringLiteral("English")}));
    EXPECT_TRUE(platform::IsRightToLeft(QStringLiteral("ar")));
    EXPECT_FALSE(platform::IsRightToLeft(QStringLiteral("hi")));
}

}  // namespace
}  // namespace tarnek::test
