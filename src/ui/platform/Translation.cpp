// SPDX-License-Identifier: MIT
#include "ui/platform/Translation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <string>

#include "ui/platform/MessageBox.h"
#include "ui/resources/StringTable.h"

namespace tarnek::platform {
namespace {

constexpr Language kLanguages[] = {
    {"hi", "हिन्दी"}, {"es", "Español"}, {"pt_BR", "Português (Brasil)"}, {"fr", "Français"}, {"ta", "தமிழ்"},
    {"te", "తెలుగు"}, {"bn", "বাংলা"},   {"zh_CN", "简体中文"},           {"ar", "العربية"},  {"en", "English"},
};

const QString kLanguageKey = QStringLiteral("Options/Language");

QSettings Profile() { return QSettings(ToQString(res::kSettingsOrganization), ToQString(res::kSettingsApplication)); }

bool Known(const QString& code) {
    for (const Language& l : kLanguages) {
        if (code == QLatin1String(l.code)) return true;
    }
    return false;
}

}  // namespace

QString Translated(const char* context, std::string_view text) {
    if (text.empty()) return {};
    // translate() wants a terminated string; with no translator it gives back the text
    // decoded as UTF-8, which is what ToQString gives, so English is untouched.
    const std::string source(text);
    return QCoreApplication::translate(context, source.c_str());
}

std::span<const Language> Languages() { return kLanguages; }

QString ChosenLanguage() {
    const QString code = Profile().value(kLanguageKey).toString();
    return Known(code) ? code : QString();
}

void SetChosenLanguage(const QString& code) { Profile().setValue(kLanguageKey, code); }

QString StartLanguage() {
    const QString chosen = ChosenLanguage();
    if (!chosen.isEmpty()) return chosen;
    const QLocale system = QLocale::system();
    // Brazil's Portuguese and China's Chinese are the ones we carry; any other Portuguese
    // or Chinese reader is better served by them than by English.
    const QString full = system.name();  // "pt_BR", "zh_CN", "hi_IN"
    if (Known(full)) return full;
    const QString language = full.section(u'_', 0, 0);
    if (Known(language)) return language;
    if (language == QLatin1String("pt")) return QStringLiteral("pt_BR");
    if (language == QLatin1String("zh")) return QStringLiteral("zh_CN");
    return QStringLiteral("en");
}

bool IsRightToLeft(const QString& code) { return code == QLatin1String("ar"); }

bool InstallTranslation(QCoreApplication& application) {
    const QString code = StartLanguage();
    if (code == QLatin1String("en")) return false;
    auto* translator = new QTranslator(&application);
    // The .qm files are embedded by the build (src/gui.cmake) under :/i18n.
    if (!translator->load(QStringLiteral(":/i18n/tarnek_%1.qm").arg(code))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Qt mirrors the layouts and the menus. The template loader keeps the hex fields left to
    // right; the listing (ui/listing/SimulatorView, ListingPainter) and the debug windows'
    // dumps paint their own columns and do not yet set Qt::LeftToRight: that is to be done
    // there, before Arabic is offered as finished.
    if (IsRightToLeft(code)) QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    return true;
}

}  // namespace tarnek::platform
