// SPDX-License-Identifier: MIT
#include "ui/trainer/MachineOptionsCommands.h"

#include <QSettings>
#include <mutex>

#include "history/ExecutionHistory.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/StringTable.h"

namespace tarnek {
namespace {

const QString kRestartCallsKey = QStringLiteral("Options/RestartCallsVector");

QSettings Profile() {
    return QSettings(platform::ToQString(res::kSettingsOrganization), platform::ToQString(res::kSettingsApplication));
}

}  // namespace

void SetRestartCalls(bool on) {
    {
        std::lock_guard hold(MachineLock());
        // Instructions run again by Step Back would take RST the other way.
        if (Machine().options.rstCalls != on) MachineEdited(Machine());
        Machine().options.rstCalls = on;
    }
    Profile().setValue(kRestartCallsKey, on);
}

bool RestartCalls() {
    std::lock_guard hold(MachineLock());
    return Machine().options.rstCalls;
}

void InstallMachineOptions(QObject* owner) {
    const bool rstCalls = Profile().value(kRestartCallsKey, false).toBool();
    {
        std::lock_guard hold(MachineLock());
        Machine().options.rstCalls = rstCalls;
        Machine().options.haltWaits = true;
    }
    platform::Commands().Register(
        cmd::kRestartCalls, owner, platform::RouteLevel::Application, [] { SetRestartCalls(!RestartCalls()); },
        [](platform::CommandState& s) { s.checked = RestartCalls(); });
}

}  // namespace tarnek
