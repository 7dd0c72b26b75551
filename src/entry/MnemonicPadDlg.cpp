#include "entry/MnemonicPadDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <vector>

#include "debugwin/DebugViewState.h"
#include "entry/InstructionSet.h"
#include "listing/EditingDialogs.h"
#include "listing/ListingGeometry.h"
#include "listing/SimulatorView.h"
#include "platform/Commands.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "shell/DisplaySettings.h"

namespace tarnek {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;

constexpr QSize kPadSize(273, 289);
constexpr QPoint kPadOffset(270, 30);  // from the main frame's client origin

// The mnemonic buttons, top to bottom, left to right.
constexpr std::string_view kMnemonicRows[15][5] = {
    {"MOV", "MVI", "LXI", "LDA", "STA"},  {"LHLD", "SHLD", "LDAX", "STAX", "XCHG"},
    {"ADD", "ADI", "ADC", "ACI"},         {"SUB", "SUI", "SBB", "SBI"},
    {"INR", "DCR", "INX", "DCX"},         {"DAD", "DAA"},
    {"ANA", "ANI", "XRA", "XRI"},         {"ORA", "ORI", "CMP", "CPI"},
    {"RLC", "RRC", "RAL", "RAR"},         {"CMA", "CMC", "STC"},
    {"JMP", "Jx", "CALL", "Cx"},          {"RET", "Rx", "PCHL", "RST"},
    {"PUSH", "POP", "XTHL", "SPHL"},      {"IN", "OUT", "EI", "DI"},
    {"HLT", "NOP", "RIM", "SIM"},
};

// Left column: 24 x 11 buttons (the second row 24 x 12) on a 26 x 19 pitch.
constexpr int kMnemonicLeft = 7;
constexpr int kMnemonicTop = 7;
constexpr int kMnemonicPitchX = 26;
constexpr int kMnemonicPitchY = 19;

// Right column: four frames of the same width, their buttons centred in them.
constexpr int kFrameLeft = 143;
constexpr int kFrameWidth = 123;
constexpr int kFrameTitle = 11;  // from the frame's top to its first row of buttons
constexpr int kRowPitch = 18;    // 15 high buttons, 3 apart

const MnemonicInfo& MnemonicByLabel(std::string_view label) {
    for (const MnemonicInfo& m : Mnemonics())
        if (m.label == label) return m;
    return Mnemonics().front();  // every label of the rows is in the table
}

const OperandButton& ByLabel(std::span<const OperandButton> buttons, std::string_view label) {
    for (const OperandButton& b : buttons)
        if (b.label == label) return b;
    return buttons.front();
}

// One frame holding rows of equal buttons; `rows` name them by label.
void AddFrame(std::vector<ControlTemplate>& controls, int frameId, std::string_view title, int top,
              std::span<const OperandButton> buttons, std::initializer_list<std::initializer_list<std::string_view>> rows,
              QSize button, int pitchX) {
    int columns = 0;
    for (const auto& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
    const int span = button.width() + (columns - 1) * pitchX;
    const int left = kFrameLeft + (kFrameWidth - span) / 2;
    const int height = kFrameTitle + static_cast<int>(rows.size()) * kRowPitch - 3 + 5;
    controls.push_back({ControlKind::GroupBox, frameId, title, QRect(kFrameLeft, top, kFrameWidth, height)});
    int y = top + kFrameTitle;
    for (const auto& row : rows) {
        int x = left;
        for (std::string_view label : row) {
            const OperandButton& b = ByLabel(buttons, label);
            controls.push_back({ControlKind::Button, b.buttonId, b.label, QRect(x, y, button.width(), button.height())});
            x += pitchX;
        }
        y += kRowPitch;
    }
}

platform::DialogTemplate PadTemplate() {
    std::vector<ControlTemplate> controls;
    for (int row = 0; row < 15; ++row) {
        for (int col = 0; col < 5 && !kMnemonicRows[row][col].empty(); ++col) {
            const MnemonicInfo& m = MnemonicByLabel(kMnemonicRows[row][col]);
            const ControlKind kind = m.label == "HLT" ? ControlKind::DefaultButton : ControlKind::Button;
            controls.push_back({kind, m.buttonId, m.label,
                                QRect(kMnemonicLeft + col * kMnemonicPitchX, kMnemonicTop + row * kMnemonicPitchY, 24,
                                      row == 1 ? 12 : 11)});
        }
    }
    AddFrame(controls, kFrameRegisters, "Registers", 4, RegisterButtons(), {{"A", "B", "C"}, {"D", "E", "H"}, {"L", "SP", "M"}},
             QSize(17, 15), 20);
    // The 0 key is 52 wide under 1 2 3: added after the frame's rows.
    AddFrame(controls, kFrameNumbers, "Numbers", 81, DigitButtons(),
             {{"7", "8", "9", "E", "F"}, {"4", "5", "6", "C", "D"}, {"1", "2", "3", "A", "B"}, {}}, QSize(16, 15), 18);
    {
        const ControlTemplate& one = *std::find_if(controls.begin(), controls.end(),
                                                   [](const ControlTemplate& c) { return c.id == DigitButtons()[1].buttonId; });
        const OperandButton& zero = DigitButtons()[0];
        controls.push_back({ControlKind::Button, zero.buttonId, zero.label,
                            QRect(one.rect.x(), one.rect.y() + kRowPitch, 52, 15)});
    }
    AddFrame(controls, kFrameConditions, "Conditions", 176, ConditionButtons(),
             {{"NZ", "NC", "PO", "P"}, {"Z", "C", "PE", "M"}}, QSize(22, 15), 25);
    AddFrame(controls, kFrameStackPairs, "SF Registers", 235, PairButtons(), {{"B", "D", "H"}, {}}, QSize(17, 15), 20);
    {
        const ControlTemplate& b = *std::find_if(controls.begin(), controls.end(),
                                                 [](const ControlTemplate& c) { return c.id == PairButtons()[0].buttonId; });
        const OperandButton& psw = PairButtons()[3];
        controls.push_back({ControlKind::Button, psw.buttonId, psw.label,
                            QRect(b.rect.x(), b.rect.y() + kRowPitch, 17 + 2 * 20, 15)});
    }
    return platform::DialogTemplate{kIddMnemonicPad, "Mnemonic Pad", "MS Sans Serif", 8, kPadSize, std::move(controls)};
}

QFont PadFont() {
    const DisplaySettings& d = Display();
    return platform::PointFont(d.padFontFace, d.padFontSize * 10);
}

}  // namespace

void RegisterPadTemplate() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::RegisterDialogTemplate(PadTemplate());
}

CMnemonicPadDlg::CMnemonicPadDlg(CMainFrame* mainFrame)
    : CTemplateDialog((RegisterPadTemplate(), kIddMnemonicPad), mainFrame, PadFont()),
      mainFrame_(mainFrame),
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
            s.text = platform::ToQString(Pad().padTips ? res::kHideTipsText : res::kShowTipsText);
        });

    // The frame is placed and maximised after it is built; the pad follows it on screen.
    if (mainFrame) mainFrame->installEventFilter(this);
    DebugView().padVisible = true;
    if (mainFrame && mainFrame->isVisible()) {
        PlaceOnFrame();
        show();
    }
}

CMnemonicPadDlg::~CMnemonicPadDlg() = default;  // a destroyed filter is dropped by its target

QPushButton* CMnemonicPadDlg::Button(int controlId) const { return ControlAs<QPushButton>(controlId); }

void CMnemonicPadDlg::PlaceOnFrame() {
    if (!mainFrame_) return;
    const QRect units = platform::DialogUnitsToPixels(QRect(kPadOffset, QSize(0, 0)), platform::DialogBaseUnits(font()));
    const int menuHeight = mainFrame_->menuWidget() && mainFrame_->menuWidget()->isVisible()
                               ? mainFrame_->menuWidget()->height()
                               : 0;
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
    return CTemplateDialog::eventFilter(watched, event);
}

void CMnemonicPadDlg::showEvent(QShowEvent* event) {
    CTemplateDialog::showEvent(event);
    if (!event->spontaneous()) DebugView().padVisible = true;
    model_.OnShown(Listing().codeEntry);
}

void CMnemonicPadDlg::hideEvent(QHideEvent* event) {
    CTemplateDialog::hideEvent(event);
    model_.OnShown(Listing().codeEntry);
}

void CMnemonicPadDlg::reject() {
    DebugView().padVisible = false;
    hide();
    platform::Commands().UpdatePass();  // the menu's check mark
}

void CMnemonicPadDlg::closeEvent(QCloseEvent* event) {
    DebugView().padVisible = false;
    hide();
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

void CMnemonicPadDlg::RepaintListing(bool erase) {
    if (CSimulatorView* view = mainFrame_ ? mainFrame_->ActiveView() : nullptr) view->Repaint(erase);
}

int CMnemonicPadDlg::ListingScrollPosition() {
    CSimulatorView* view = mainFrame_ ? mainFrame_->ActiveView() : nullptr;
    return view ? view->ScrollPosition() : 0;
}

int CMnemonicPadDlg::VisibleLines() { return Display().visibleLines; }

void CMnemonicPadDlg::ScrollListingTo(int y) {
    CSimulatorView* view = mainFrame_ ? mainFrame_->ActiveView() : nullptr;
    if (!view) return;
    // The entry row goes to the third visible row even before the grid has grown under it:
    // add the rows the next paint would add anyway, so the scroll range reaches that far.
    ListingRows& rows = ListingRowCounts();
    int& count = Listing().codeEntry ? rows.code : rows.data;
    const int page = view->PageHeight();
    while (ScrollableHeight(count) - page < y) count += kRowGrowth;
    view->ScrollToPosition(y);
}

void CMnemonicPadDlg::ShowMessage(std::string_view text) { platform::MessageBox(text, platform::Buttons::Ok, this); }

}  // namespace tarnek
