// SPDX-License-Identifier: MIT
#include "ui/shell/SimulatorApp.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "display/DisplaySettings.h"
#include "program/ProgramReset.h"
#include "ui/execution/RunPromptsCommands.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/Translation.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/StringTable.h"
#include "ui/resources/ToolbarImages.h"
#include "ui/shell/AboutDlg.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/LanguageCommands.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/ZoomCommands.h"
#include "ui/trainer/MachineOptionsCommands.h"

namespace tarnek {

using platform::ToQString;

namespace {

QSettings Profile() { return QSettings(ToQString(res::kSettingsOrganization), ToQString(res::kSettingsApplication)); }

}  // namespace

QStringList RecentFiles() {
    QSettings settings = Profile();
    QStringList files;
    for (int i = 1; i <= res::kRecentFileCount; ++i) {
        const QString file = settings.value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        if (!file.isEmpty()) files << file;
    }
    return files;
}

void AddRecentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(absolute);
    files.prepend(absolute);
    QSettings settings = Profile();
    for (int i = 1; i <= res::kRecentFileCount; ++i) {
        const QString key = QStringLiteral("Recent File List/File%1").arg(i);
        if (i <= files.size())
            settings.setValue(key, files[i - 1]);
        else
            settings.remove(key);
    }
}

CSimulatorApp::CSimulatorApp() { ResetProgram(); }

CSimulatorApp::~CSimulatorApp() = default;

bool CSimulatorApp::InitInstance(const QStringList& arguments) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return InitInstance(arguments, screen ? screen->size() : QSize());
}

bool CSimulatorApp::InitInstance(const QStringList& arguments, QSize screenSize) {
    // Sockets, OLE and automation have nothing to do here; the screen comes first.
    platform::KeepWindowsOnScreen();
    const std::optional<DisplaySettings> settings = ChooseDisplaySettings(screenSize.width(), screenSize.height());
    if (!settings) {
        platform::MessageBox(platform::Translated(platform::kStringContext, res::kScreenRefusal));
        return false;
    }
    Display() = *settings;
    platform::SetZoomPercent(SavedZoomPercent());

    // The profile holds the recent-file list only; reading it once makes a damaged one
    // show up now rather than at the first save.
    RecentFiles();

    using platform::RouteLevel;
    auto& table = platform::Commands();
    table.Register(cmd::kNew, this, RouteLevel::Application, [this] { OnFileNew(); });
    table.Register(cmd::kOpen, this, RouteLevel::Application, [this] { OnFileOpen(); });
    InstallMachineOptions(this);
    InstallRunPrompts(this);
    InstallLanguageCommand(this);
    table.Register(
        cmd::kAbout, this, RouteLevel::Application, [this] { OnAppAbout(); },
        [](platform::CommandState& s) {
            s.text = platform::Translated(platform::kStringContext, res::kAboutMenuText);
        });

    mainFrame_ = std::make_unique<CMainFrame>();
    mainFrame_->setWindowIcon(res::ApplicationIcon());

    // The shell command: a file named on the command line is opened as File > Open opens it.
    CChildFrame* child = mainFrame_->NewChild();
    for (const QString& argument : arguments) {
        // An absolute path is a file like any other: one that does not exist is reported.
        if (argument.startsWith(u'-') && !QFileInfo::exists(argument)) continue;  // a switch, not a file
        child->View()->OpenPath(argument);
        break;
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        mainFrame_->setGeometry(screen->availableGeometry());
    }
    mainFrame_->showMaximized();
    mainFrame_->activateWindow();
    child->View()->setFocus();
    platform::Commands().UpdatePass();
    return true;
}

void CSimulatorApp::OnFileNew() {
    if (mainFrame_) mainFrame_->NewChild();
}

void CSimulatorApp::OnFileOpen() {
    if (!mainFrame_) return;
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Open;
    request.caption = QStringLiteral("Open");
    request.defaultSuffix = QStringLiteral("sim");
    request.nameFilters = platform::NameFiltersOf(res::kFileFilter);
    const std::optional<QString> path = platform::AskFile(request, mainFrame_.get());
    if (!path) return;
    mainFrame_->NewChild()->View()->OpenPath(*path);
}

void CSimulatorApp::OnAppAbout() { CAboutDlg::Ask(mainFrame_.get()); }

}  // namespace tarnek
