// SPDX-License-Identifier: MIT
#include "ui/shell/ZoomCommands.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QToolBar>

#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/StringTable.h"
#include "ui/resources/ToolbarImages.h"
#include "ui/shell/MainFrame.h"

namespace tarnek {
namespace {

constexpr const char* kZoomKey = "Settings/Zoom";

QSettings Profile() {
    return QSettings(platform::ToQString(res::kSettingsOrganization), platform::ToQString(res::kSettingsApplication));
}

// The zoom the application fonts were last set for.
double& AppliedFactor() {
    static double factor = 1.0;
    return factor;
}

}  // namespace

int SavedZoomPercent() {
    bool number = false;
    const int percent = Profile().value(QLatin1String(kZoomKey), platform::kZoomMinimum).toInt(&number);
    // A damaged entry is no reason not to start: the program starts at 100 %.
    return number ? percent : platform::kZoomMinimum;
}

void SaveZoomPercent(int percent) { Profile().setValue(QLatin1String(kZoomKey), percent); }

ZoomCommands::ZoomCommands(CMainFrame* frame) : QObject(frame), frame_(frame), baseFont_(QApplication::font()) {
    // The application fonts may already be zoomed by an earlier main window of this process.
    const double applied = AppliedFactor();
    baseFont_.setPointSizeF(baseFont_.pointSizeF() / applied);
    for (const char* kind :
         {"QMenuBar", "QMenu", "QStatusBar", "QMdiSubWindow", "QMessageBox", "QLabel", "QPushButton", "QToolButton",
          "QLineEdit", "QComboBox", "QAbstractItemView", "QTextBrowser", "QTipLabel", "QHeaderView", "QDialog"}) {
        QFont font = QApplication::font(kind);
        font.setPointSizeF(font.pointSizeF() / applied);
        classFonts_.emplace_back(kind, font);
    }
    using platform::CommandState;
    using platform::RouteLevel;
    auto& table = platform::Commands();
    table.Register(
        cmd::kZoomIn, frame, RouteLevel::MainFrame, [this] { OnZoomIn(); },
        [](CommandState& s) { s.enabled = platform::ZoomPercent() < platform::kZoomMaximum; });
    table.Register(
        cmd::kZoomOut, frame, RouteLevel::MainFrame, [this] { OnZoomOut(); },
        [](CommandState& s) { s.enabled = platform::ZoomPercent() > platform::kZoomMinimum; });
    table.Register(
        cmd::kActualSize, frame, RouteLevel::MainFrame, [this] { OnActualSize(); },
        [](CommandState& s) { s.enabled = platform::ZoomPercent() != platform::kZoomMinimum; });
    connect(&platform::ZoomEvents(), &platform::ZoomNotifier::Changed, this, [this](double, double after) {
        Apply(after);
        // Once the windows have laid themselves out at the new zoom: none may now cover
        // another or stand out of the screen.
        QTimer::singleShot(0, frame_, [frame = frame_] { platform::ArrangeWindows(frame); });
    });
    Apply(platform::ZoomFactor());
}

void ZoomCommands::OnZoomIn() {
    platform::SetZoomPercent(platform::ZoomInFrom(platform::ZoomPercent()));
    SaveZoomPercent(platform::ZoomPercent());
}

void ZoomCommands::OnZoomOut() {
    platform::SetZoomPercent(platform::ZoomOutFrom(platform::ZoomPercent()));
    SaveZoomPercent(platform::ZoomPercent());
}

void ZoomCommands::OnActualSize() {
    platform::SetZoomPercent(platform::kZoomMinimum);
    SaveZoomPercent(platform::ZoomPercent());
}

void ZoomCommands::Apply(double factor) {
    AppliedFactor() = factor;
    QFont font = baseFont_;
    font.setPointSizeF(baseFont_.pointSizeF() * factor);
    QApplication::setFont(font);
    for (const auto& [kind, base] : classFonts_) {
        QFont scaled = base;
        scaled.setPointSizeF(base.pointSizeF() * factor);
        QApplication::setFont(scaled, kind);
    }
    const int image = static_cast<int>(res::kToolbarImageSize * factor + 0.5);
    frame_->ToolBar()->setIconSize(QSize(image, image));
    frame_->FitChildren();
    frame_->ShowZoom(platform::ZoomPercent());
}

}  // namespace tarnek
