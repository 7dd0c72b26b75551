// SPDX-License-Identifier: MIT
#include "ui/entry/MnemonicPadDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "display/DisplaySettings.h"
#include "entry/InstructionSet.h"
#include "listing/ListingGeometry.h"
#include "ui/listing/EditingDialogs.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/platform/Fonts.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/Translation.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/StringTable.h"

namespace tarnek {
namespace {

constexpr QPoint kPadOffset(270, 30);  // from the main frame's client origin

QFont PadFont() {
    const DisplaySettings& d = Display();
    return platform::PointFont(d.padFontFace, d.padFontSize * 10);
}

}  // namespace

CMnemonicPadDlg::CMnemonicPadDlg(CMainFrame* mainFrame, PadOrDebugWindows& screens)
    : TemplateDialog(kIddMnemonicPad, mainFrame, PadFont()),
      mainFrame_(mainFrame),
      screens_(screens),
      frameObject_(mainFrame),
      model_(Listing(), Pad().groups, *this) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    platform::KeepAboveOwner(this);  // a window manager may map the main window over it
    // Frames with their titles in the top rule, so the first row of buttons clears the rule
    // at both screen sizes (the style's own titles sit above it and take a whole line).
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.55em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"));
    for (int id : PadControlIds()) {
        QWidget* control = Control(id);
        if (!control) continue;
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            button->setFocusPolicy(Qt::NoFocus);  // the listing keeps the keyboard
            button->setToolTip(platform::ToQString(PadControlTip(id)));
            button->installEventFilter(this);
            connect(button, &QPushButton::clicked, this, [this, id] { model_.Click(id); });
        }
    }
    ApplyGroups(Pad().groups);

    platform::Commands().Register(
        cmd::kTips, this, platform::RouteLevel::MainFrame, [] { ToggleTips(); },
        [](platform::CommandState& s) {
            s.text =
                platform::Translated(platform::kStringContext, Pad().padTips ? res::kHideTipsText : res::kShowTipsText);
        });

    // The frame is placed and maximised after it is built; the pad follows it on screen.
    if (mainFrame) mainFrame->installEventFilter(this);
    screens_.AttachPad(*this);
    if (mainFrame && mainFrame->isVisible()) {
        PlaceOnFrame();
        show();
    }
}

CMnemonicPadDlg::~CMnemonicPadDlg() = default;  // a destroyed filter is dropped by its target

QPushButton* CMnemonicPadDlg::Button(int controlId) const { return ControlAs<QPushButton>(controlId); }

void CMnemonicPadDlg::PlaceOnFrame() {
    if (!mainFrame_) return;
    const QRect units =
        platform::DialogUnitsToPixels(QRect(kPadOffset, QSize(0, 0)), platform::DialogBaseUnits(font()));
    const int menuHeight =
        mainFrame_->menuWidget() && mainFrame_->menuWidget()->isVisible() ? mainFrame_->menuWidget()->height() : 0;
    QPoint at = mainFrame_->mapToGlobal(QPoint(0, menuHeight)) + units.topLeft();
    // On a small screen the offset would push the pad's right edge off it.
    if (const QScreen* screen = mainFrame_->screen()) {
        const QRect avail = screen->availableGeometry();
        const QSize outer = frameGeometry().size().expandedTo(size());
        at.setX(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - outer.width())));
        at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() + 1 - outer.height())));
    }
    move(at);
    placed_ = true;
}

void CMnemonicPadDlg::ToggleTips() {
    Pad().padTips = !Pad().padTips;
    if (!Pad().padTips) QToolTip::hideText();
}

bool CMnemonicPadDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frameObject_) {
        if (event->type() == QEvent::Show && !placed_) {
            PlaceOnFrame();
            if (DebugView().padVisible) platform::ShowOverOwner(this, [] { return DebugView().padVisible; });
        }
        return false;
    }
    // With tips off the buttons keep their texts but the hover shows nothing.
    if (event->type() == QEvent::ToolTip && !Pad().padTips) {
        QToolTip::hideText();
        return true;
    }
    return TemplateDialog::eventFilter(watched, event);
}

void CMnemonicPadDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    model_.OnShown(Listing().codeEntry);
}

void CMnemonicPadDlg::hideEvent(QHideEvent* event) {
    TemplateDialog::hideEvent(event);
    model_.OnShown(Listing().codeEntry);
}

void CMnemonicPadDlg::reject() {
    screens_.HidePad();
    platform::Commands().UpdatePass();  // the menu's check mark
}

void CMnemonicPadDlg::closeEvent(QCloseEvent* event) {
    screens_.HidePad();
    event->accept();
    platform::Commands().UpdatePass();
}

// PadHost: the listing is the active child window's.

std::optional<std::string> CMnemonicPadDlg::AskLabel() { return CLabelEntryDlg::Ask(this); }

void CMnemonicPadDlg::ApplyGroups(const PadGroups& groups) {
    for (int id : PadControlIds()) {
        if (QWidget* control = Control(id)) platform::SetControlEnabled(control, IsPadControlEnabled(groups, id));
    }
}

ListingSurface* CMnemonicPadDlg::ActiveListing() const { return mainFrame_ ? mainFrame_->ActiveView() : nullptr; }

void CMnemonicPadDlg::RepaintListing(bool) {
    // Nothing to erase: Qt fills the listing's background before every paint.
    if (ListingSurface* listing = ActiveListing()) listing->Repaint();
}

int CMnemonicPadDlg::ListingScrollPosition() {
    const ListingSurface* listing = ActiveListing();
    return listing ? listing->ScrollPosition() : 0;
}

int CMnemonicPadDlg::VisibleLines() { return Display().visibleLines; }

void CMnemonicPadDlg::ScrollListingTo(int y) {
    ListingSurface* listing = ActiveListing();
    if (!listing) return;
    // The entry row goes to the third visible row even before the grid has grown under it:
    // add the rows the next paint would add anyway, so the scroll range reaches that far.
    ListingRows& rows = ListingRowCounts();
    int& count = Listing().codeEntry ? rows.code : rows.data;
    while (ScrollableHeight(count) - listing->PageHeight() < y) count += kRowGrowth;
    listing->ScrollToPosition(y);
}

void CMnemonicPadDlg::ShowMessage(std::string_view text) { platform::MessageBox(text, platform::Buttons::Ok, this); }

}  // namespace tarnek
