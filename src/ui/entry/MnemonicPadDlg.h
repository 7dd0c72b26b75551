// SPDX-License-Identifier: MIT
// The Mnemonic Pad window: about a hundred buttons over PadModel. It draws them, enables
// them as the model's groups say, forwards every click by control number and shows what
// the model asks for (the Label Entry dialog, the listing's scroll and repaint).
#pragma once

#include <QPointer>

#include "entry/PadModel.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/shell/MainFrame.h"

class QPushButton;

namespace tarnek {
class ListingSurface;
}

namespace tarnek {

using res::kIddMnemonicPad;

class CMnemonicPadDlg : public platform::TemplateDialog, public PadWindow, private PadHost {
    Q_OBJECT
public:
    // A tool window of the main frame, placed at (270, 30) dialog units from its client
    // origin once the frame is on screen; it starts as the one on screen, not the debug windows.
    // `screens` is told when the user closes the pad.
    CMnemonicPadDlg(CMainFrame* mainFrame, PadOrDebugWindows& screens);
    ~CMnemonicPadDlg() override;

    // PadWindow
    QWidget* Widget() override { return this; }
    void ResetToIdle() override { model_.ResetToIdle(); }

    PadModel& Model() { return model_; }
    QPushButton* Button(int controlId) const;
    // Puts the pad where it belongs on the main frame, inside the screen.
    void PlaceOnFrame();

    // The Options command 32801: tips on or off, effective at the next hover.
    static void ToggleTips();

    // Esc and the close box hide the pad; it is destroyed only with the main frame.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The listing of the active program window, which the pad enters lines into.
    ListingSurface* ActiveListing() const;

    // PadHost
    std::optional<std::string> AskLabel() override;
    void ApplyGroups(const PadGroups& groups) override;
    void RepaintListing(bool erase) override;
    int ListingScrollPosition() override;
    int VisibleLines() override;
    void ScrollListingTo(int y) override;
    void ShowMessage(std::string_view text) override;

    QPointer<CMainFrame> mainFrame_;
    PadOrDebugWindows& screens_;
    // The frame as the event filter sees it: taken while the frame was whole, since its
    // children are removed while it is already being torn down.
    const QObject* frameObject_ = nullptr;
    PadModel model_;
    bool placed_ = false;
};

}  // namespace tarnek
