// SPDX-License-Identifier: MIT
#include "ui/execution/RunPromptsCommands.h"

#include <QSettings>
#include <atomic>

#include "execution/RunPrompts.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/StringTable.h"

namespace tarnek {
namespace {

QSettings Profile() {
    return QSettings(platform::ToQString(res::kSettingsOrganization), platform::ToQString(res::kSettingsApplication));
}

// One checkable Options item over one of the run options, kept in the profile under `key`.
void InstallOption(QObject* owner, int id, const QString& key, std::atomic<bool>& option) {
    option = Profile().value(key, true).toBool();
    platform::Commands().Register(
        id, owner, platform::RouteLevel::Application,
        [key, &option] {
            option = !option;
            Profile().setValue(key, option.load());
        },
        [&option](platform::CommandState& s) { s.checked = option.load(); });
}

}  // namespace

void InstallRunPrompts(QObject* owner) {
    RunPromptOptions& options = RunPrompts();
    InstallOption(owner, cmd::kAskStartAddress, QStringLiteral("Options/AskStartAddress"), options.askStartAddress);
    InstallOption(owner, cmd::kShowExecutionCompleted, QStringLiteral("Options/ShowExecutionCompleted"),
                  options.showExecutionCompleted);
}

}  // namespace tarnek
