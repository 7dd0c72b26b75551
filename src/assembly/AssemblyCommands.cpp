#include "assembly/AssemblyCommands.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "assembly/AssemblyImport.h"
#include "execution/ProgramReset.h"
#include "listing/DocumentCommands.h"
#include "listing/ProgramListing.h"
#include "listing/SimulatorView.h"
#include "platform/Commands.h"
#include "platform/MessageBox.h"
#include "platform/ModalRunner.h"
#include "resources/CommandIds.h"
#include "shell/MainFrame.h"

namespace tarnek {
namespace {

using platform::Buttons;
using platform::Reply;

constexpr std::string_view kAssemblyFilter = "Assembly Files (*.asm *.s *.txt)|*.asm;*.s;*.txt|All Files (*.*)|*.*||";
constexpr std::size_t kErrorsShown = 15;

struct ExportKind {
    ExportFormat format;
    int command;
    const char* caption;
    const char* filter;
};

constexpr ExportKind kExports[] = {
    {ExportFormat::Assembly, cmd::kExportAssembly, "Export Assembly", "Assembly Files (*.asm)|*.asm|All Files (*.*)|*.*||"},
    {ExportFormat::IntelHex, cmd::kExportIntelHex, "Export Intel HEX", "Intel HEX Files (*.hex)|*.hex|All Files (*.*)|*.*||"},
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

QString ImportRefusalText(const QString& fileName, const AssemblyImport& result) {
    if (result.errors.size() == 1 && result.errors[0].line == 0)
        return QString::fromStdString(FormatAssemblyError(fileName.toStdString(), result.errors[0]));
    const std::size_t count = result.errors.size();
    QString text = QStringLiteral("%1 cannot be imported: %2 %3.\n").arg(fileName).arg(count).arg(count == 1 ? "error" : "errors");
    for (std::size_t i = 0; i < std::min(count, kErrorsShown); ++i)
        text += QStringLiteral("\n") + QString::fromStdString(FormatAssemblyError({}, result.errors[i]));
    if (count > kErrorsShown) text += QStringLiteral("\n... and %1 more").arg(count - kErrorsShown);
    text += QStringLiteral("\n\nThe program was not changed.");
    return text;
}

AssemblyCommands::AssemblyCommands(CSimulatorView* view) : QObject(view), view_(view) {
    using platform::CommandState;
    using platform::RouteLevel;
    auto& table = platform::Commands();
    const auto writable = [](CommandState& s) { s.enabled = HasFinishedLines(Listing()); };
    table.Register(cmd::kImportAssembly, view, RouteLevel::View, [this] { OnImportAssembly(); });
    for (const ExportKind& kind : kExports) {
        const ExportFormat format = kind.format;
        table.Register(kind.command, view, RouteLevel::View, [this, format] { OnExport(format); }, writable);
    }
    table.Register(cmd::kCopyListing, view, RouteLevel::View, [this] { OnCopyListing(); }, writable);
}

QString AssemblyCommands::ProgramBaseName() const {
    const QString title = QString::fromStdString(view_->FileState().fileTitle);
    return title.isEmpty() ? QStringLiteral("Sim1") : QFileInfo(title).completeBaseName();
}

void AssemblyCommands::OnImportAssembly() {
    // As Open: an unsaved program is offered a save first; Cancel stops here.
    if (NeedsSaving(Listing())) {
        const Reply reply = platform::MessageBox(kSaveCurrentFile, Buttons::YesNoCancel, view_);
        if (reply == Reply::Cancel) return;
        if (reply == Reply::Yes) view_->OnFileSave();
    }
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Open;
    request.caption = QStringLiteral("Import Assembly");
    request.nameFilters = platform::NameFiltersOf(kAssemblyFilter);
    const std::optional<QString> path = platform::AskFile(request, view_);
    if (path) ImportPath(*path);
}

bool AssemblyCommands::ImportPath(const QString& path) {
    AssemblyImport result = ImportAssemblyFile(path.toStdString());
    if (!result.ok()) {
        platform::MessageBox(ImportRefusalText(QFileInfo(path).fileName(), result), Buttons::Ok, view_);
        return false;
    }
    // Only now is the old program let go: the machine, flags and debug view start afresh as
    // after Open, and the imported listing takes the program's place.
    ResetProgram();
    Listing() = std::move(*result.listing);
    Listing().codeEntry = true;
    if (PadWindow* pad = view_->MainFrame() ? view_->MainFrame()->MnemonicPad() : nullptr) pad->ResetToIdle();
    // Not a program file yet: Save asks for a name, offering the text's name as a .sim.
    DocumentState& file = view_->FileState();
    file.filePath.clear();
    file.fileTitle = (QFileInfo(path).completeBaseName() + QStringLiteral(".sim")).toStdString();
    file.untitled = true;
    view_->Repaint();
    view_->ScrollToTop();
    return true;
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

void AssemblyCommands::OnCopyListing() {
    const std::string text = ListingAsAssembly(Listing(), {view_->FileState().fileTitle});
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace tarnek
