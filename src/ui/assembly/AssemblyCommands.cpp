// SPDX-License-Identifier: MIT
#include "ui/assembly/AssemblyCommands.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "execution/RunThread.h"
#include "listing/FileProblem.h"
#include "listing/ProgramListing.h"
#include "machine/NumberText.h"
#include "program/AssemblyDocument.h"
#include "ui/listing/EditingDialogs.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DebugTemplates.h"

namespace tarnek {
namespace {

using platform::Buttons;
using platform::Reply;

constexpr std::string_view kAssemblyFilter = "Assembly Files (*.asm *.s *.txt)|*.asm;*.s;*.txt|All Files (*.*)|*.*||";
constexpr std::string_view kHexFilter = "Intel HEX Files (*.hex *.ihx)|*.hex;*.ihx|All Files (*.*)|*.*||";
constexpr std::string_view kBinaryFilter = "Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||";

struct ExportKind {
    ExportFormat format;
    int command;
    const char* caption;
    const char* filter;
};

constexpr ExportKind kExports[] = {
    {ExportFormat::Assembly, cmd::kExportAssembly, "Export Assembly",
     "Assembly Files (*.asm)|*.asm|All Files (*.*)|*.*||"},
    {ExportFormat::IntelHex, cmd::kExportIntelHex, "Export Intel HEX",
     "Intel HEX Files (*.hex)|*.hex|All Files (*.*)|*.*||"},
    {ExportFormat::Binary, cmd::kExportBinary, "Export Binary", "Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||"},
};

const ExportKind& KindOf(ExportFormat format) {
    for (const ExportKind& k : kExports)
        if (k.format == format) return k;
    return kExports[0];
}

// Something to write: a line in either listing, and no inserted line still open.
bool HasFinishedLines(const ProgramListing& l) {
    return (l.codeCount > 0 || l.dataCount > 0) && l.codeCursor == l.codeCount && l.dataCursor == l.dataCount;
}

}  // namespace

AssemblyCommands::AssemblyCommands(CSimulatorView* view) : QObject(view), view_(view) {
    using platform::CommandState;
    using platform::RouteLevel;
    auto& table = platform::Commands();
    const auto writable = [](CommandState& s) { s.enabled = HasFinishedLines(Listing()); };
    table.Register(cmd::kImportAssembly, view, RouteLevel::View, [this] { OnImportAssembly(); });
    table.Register(cmd::kImportIntelHex, view, RouteLevel::View, [this] { OnImportBytes(false); });
    table.Register(cmd::kImportBinary, view, RouteLevel::View, [this] { OnImportBytes(true); });
    for (const ExportKind& kind : kExports) {
        const ExportFormat format = kind.format;
        table.Register(
            kind.command, view, RouteLevel::View, [this, format] { OnExport(format); }, writable);
    }
    table.Register(
        cmd::kCopyListing, view, RouteLevel::View, [this] { OnCopyListing(); }, writable);
    table.Register(
        cmd::kListingFromMemory, view, RouteLevel::View, [this] { OnListingFromMemory(); },
        [](CommandState& s) { s.enabled = !RunThread().Running(); });
}

QString AssemblyCommands::ProgramBaseName() const {
    const QString title = QString::fromStdString(view_->FileState().fileTitle);
    return title.isEmpty() ? QStringLiteral("Sim1") : QFileInfo(title).completeBaseName();
}

void AssemblyCommands::OnImportAssembly() {
    DocumentImportAssembly(view_->FileState(), view_->Documents(), [this]() -> std::optional<std::string> {
        platform::FileDialogRequest request;
        request.kind = platform::FileDialogRequest::Kind::Open;
        request.caption = QStringLiteral("Import Assembly");
        request.nameFilters = platform::NameFiltersOf(kAssemblyFilter);
        const std::optional<QString> path = platform::AskFile(request, view_);
        if (!path) return std::nullopt;
        return path->toStdString();
    });
    view_->RefreshAfterDocumentCommand();
}

void AssemblyCommands::OnImportBytes(bool binary) {
    if (!SavePrompt(view_->FileState(), view_->Documents())) return;
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Open;
    request.caption = binary ? QStringLiteral("Import Binary") : QStringLiteral("Import Intel HEX");
    request.nameFilters = platform::NameFiltersOf(binary ? kBinaryFilter : kHexFilter);
    const std::optional<QString> path = platform::AskFile(request, view_);
    if (!path) return;
    std::optional<std::uint16_t> address;
    if (binary) {
        // Where the image starts, typed as the program's start address is.
        const std::optional<std::string> typed = CStartAddressDlg::Ask("3000", view_);
        if (!typed) return;
        const bool hex = !typed->empty() && typed->size() <= 4 &&
                         typed->find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
        if (!hex) {
            platform::MessageBox("'" + *typed + "' is not an address (up to 4 hexadecimal digits)", Buttons::Ok, view_);
            return;
        }
        address = ParseHex(*typed);
    }
    DocumentImportBytesPath(view_->FileState(), view_->Documents(), path->toStdString(), address);
    view_->RefreshAfterDocumentCommand();
}

bool AssemblyCommands::ImportPath(const QString& path) {
    const bool imported = DocumentImportAssemblyPath(view_->FileState(), view_->Documents(), path.toStdString());
    view_->RefreshAfterDocumentCommand();
    return imported;
}

void AssemblyCommands::OnExport(ExportFormat format) {
    const ExportKind& kind = KindOf(format);
    const ExportResult result = ExportProgram(Listing(), format, {view_->FileState().fileTitle});
    if (!result.ok()) {
        platform::MessageBox(result.refusal, Buttons::Ok, view_);
        return;
    }
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.caption = QString::fromLatin1(kind.caption);
    const QString extension = platform::ToQString(ExportExtension(format));
    request.initialName = ProgramBaseName() + QStringLiteral(".") + extension;
    request.defaultSuffix = extension;
    request.nameFilters = platform::NameFiltersOf(kind.filter);
    const std::optional<QString> path = platform::AskFile(request, view_);
    if (!path) return;
    if (QFileInfo::exists(*path) && platform::MessageBox(kOverwritePrompt, Buttons::YesNo, view_) != Reply::Yes) return;
    if (const FileProblem problem = WriteExportFile(path->toStdString(), result.bytes)) {
        platform::MessageBox(QString::fromStdString(MessageWithDetail("Error Saving File", problem)), Buttons::Ok,
                             view_);
    }
}

void AssemblyCommands::OnListingFromMemory() {
    platform::TemplateDialog dialog(res::kIddListingFromMemory, view_);
    if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return;
    const std::uint16_t from = ParseHex(dialog.ControlText(res::kIdcListFrom).toStdString());
    const std::uint16_t to = ParseHex(dialog.ControlText(res::kIdcListTo).toStdString());
    DocumentListingFromMemory(view_->FileState(), view_->Documents(), from, to);
}

void AssemblyCommands::OnCopyListing() {
    const std::string text = ListingAsAssembly(Listing(), {view_->FileState().fileTitle});
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace tarnek
