// SPDX-License-Identifier: MIT
// tarnek: the desktop application.
#include <QApplication>

#include "ui/platform/Translation.h"
#include "ui/resources/ToolbarImages.h"
#include "ui/shell/SimulatorApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnek"));
    QApplication::setOrganizationName(QStringLiteral("Quillon Works"));
    QApplication::setWindowIcon(tarnek::res::ApplicationIcon());
    // Before any window or table text is built: they are translated as they are made.
    tarnek::platform::InstallTranslation(application);
    tarnek::CSimulatorApp simulator;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!simulator.InitInstance(arguments)) return 1;
    return QApplication::exec();
}
