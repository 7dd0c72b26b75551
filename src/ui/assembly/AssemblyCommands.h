// SPDX-License-Identifier: MIT
// The commands that take a program in and out as text: File > Import Assembly..., File >
// Export > Assembly, Intel HEX and Binary, and Edit > Copy Listing. One per listing view.
#pragma once

#include <QObject>
#include <QString>

#include "assembly/ProgramExport.h"

namespace tarnek {

class CSimulatorView;

class AssemblyCommands : public QObject {
    Q_OBJECT
public:
    // Registers the commands on the view; owned by it.
    explicit AssemblyCommands(CSimulatorView* view);

    void OnImportAssembly();
    void OnImportBytes(bool binary);
    // Imports a file already chosen (DocumentImportAssemblyPath); false when it was refused.
    bool ImportPath(const QString& path);
    void OnExport(ExportFormat format);
    void OnCopyListing();
    void OnListingFromMemory();

private:
    // "Sim1" for "Sim1.sim": the name the exports and an imported program are offered under.
    QString ProgramBaseName() const;

    CSimulatorView* view_;
};

}  // namespace tarnek
