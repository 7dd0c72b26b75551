// SPDX-License-Identifier: MIT
#include "ui/kit/KitWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <mutex>
#include <optional>

#include "debugwin/DebugViewState.h"
#include "execution/ExecutionHost.h"
#include "kit/KitExecution.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/kit/KitKeyboard.h"
#include "ui/platform/Commands.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/PadOrDebugWindows.h"
#include "ui/trainer/TrainerWindow.h"

namespace tarnek {
namespace {

// Without a program window's execution (a bare view in a test) GO and SINGLE STEP refuse.
class NoRunner final : public KitRunner {
public:
    bool Go(std::uint16_t) override { return false; }
    bool Step(std::uint16_t) override { return false; }
    void Stop() override {}
    bool Running() const override { return false; }
};

struct KeyFace {
    KitKey key;
    const char* label;     // what the key says, and its name for screen readers
    const char* shortcut;  // the keyboard's key, shown under the label
};

// The monitor keys on the left in two columns, the hex keys in a 4 x 4 block on the right,
// as trainer kits commonly lay them out; the hex keys' second legends are the registers
// EXAM REG takes.
constexpr KeyFace kCommandKeys[] = {
    {KitKey::Reset, "RESET", "R"},
    {KitKey::VectIntr, "VECT INTR", "V"},
    {KitKey::SubstMem, "SUBST MEM", "M"},
    {KitKey::ExamReg, "EXAM REG", "X"},
    {KitKey::Go, "GO", "G"},
    {KitKey::Exec, "EXEC", "."},
    {KitKey::SingleStep, "SINGLE STEP", "S"},
    {KitKey::Ins, "INS", "Ins"},
    {KitKey::Del, "DEL", "Del"},
    {KitKey::Fill, "FILL", "L"},
    {KitKey::BlockMove, "BLOCK MOVE", "K"},
    {KitKey::Prev, "PREV", "Backspace"},
};
const char* const kRegisterLegend[16] = {"", "I", "", "", "SP", "", "PC", "", "H", "L", "", "", "", "", "", ""};

// The text a key must be wide enough for, whatever it says, so the keys of a column line up;
// measured again whenever the kit's font changes.
constexpr const char* kWidestText = "kitWidestText";
// A tenth of the zoom's font is as small as the kit gets: a screen that has no room even for
// that is no screen to practise on.
constexpr double kSmallestScale = 0.1;

QPushButton* MakeKey(const QString& label, const QString& shortcutText, QWidget* parent) {
    auto* button = new QPushButton(label + QStringLiteral("\n") + shortcutText, parent);
    button->setAccessibleName(label);
    button->setAccessibleDescription(QStringLiteral("Shortcut ") + shortcutText);
    button->setProperty("kitKeys", shortcutText);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setProperty(kWidestText, QStringLiteral("SINGLE STEP"));
    return button;
}

}  // namespace

KitDialog::KitDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("KitWindow", "Trainer Kit"));
    setObjectName(QStringLiteral("TrainerKitWindow"));
    auto* layout = new QVBoxLayout(this);

    // The display: four address digits, a gap, two data digits.
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("KitDisplay"));
    panel_->setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(panel_);
    auto* addressLabel = new QLabel(QCoreApplication::translate("KitWindow", "ADDRESS"), panel_);
    auto* dataLabel = new QLabel(QCoreApplication::translate("KitWindow", "DATA"), panel_);
    auto* digits = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* digit = new SevenSegmentDigit(i + 1, panel_);
        digits_[static_cast<std::size_t>(i)] = digit;
        digits->addWidget(digit, 0, i < 4 ? i : i + 1);
    }
    digitGap_ = digits;
    SizeDigits();
    digits->addWidget(addressLabel, 1, 0, 1, 4, Qt::AlignHCenter);
    digits->addWidget(dataLabel, 1, 5, 1, 2, Qt::AlignHCenter);
    row->addStretch();
    row->addLayout(digits);
    row->addStretch();
    layout->addWidget(panel_);

    auto* pad = new QHBoxLayout;
    auto* commands = new QGridLayout;
    auto* hex = new QGridLayout;
    int i = 0;
    for (const KeyFace& face : kCommandKeys) {
        const QString shortcutText = QString::fromLatin1(face.shortcut);
        QPushButton* key = MakeKey(QString::fromLatin1(face.label), shortcutText, this);
        keys_[face.key] = key;
        commands->addWidget(key, i / 2, i % 2);
        ++i;
    }
    // Hex keys: C D E F / 8 9 A B / 4 5 6 7 / 0 1 2 3, top to bottom, as on most kits.
    for (int digit = 0; digit < 16; ++digit) {
        const QString name = QString::number(digit, 16).toUpper();
        const QString legend = QString::fromLatin1(kRegisterLegend[digit]);
        auto* key = MakeKey(name, name, this);
        // Two lines on every key, the register's legend or none, so the keys are of one height.
        key->setText(name + QStringLiteral("\n") + legend);
        key->setAccessibleDescription(legend.isEmpty() ? QStringLiteral("Shortcut ") + name
                                                       : QStringLiteral("Shortcut ") + name +
                                                             QStringLiteral(", register ") + legend);
        key->setProperty(kWidestText, QStringLiteral("MMMM"));
        keys_[HexKey(digit)] = key;
        hex->addWidget(key, 3 - digit / 4, digit % 4);
    }
    // NEXT is the widest key, under the hex block, with Enter on both keyboards' keys.
    QPushButton* next = MakeKey(QStringLiteral("NEXT"), QStringLiteral("Enter"), this);
    keys_[KitKey::Next] = next;
    hex->addWidget(next, 4, 0, 1, 4);
    pad->addLayout(commands);
    pad->addSpacing(12);
    pad->addLayout(hex);
    layout->addLayout(pad);
    for (const auto& [key, button] : keys_) {
        const KitKey k = key;
        connect(button, &QPushButton::clicked, this, [this, k] { emit KeyPressed(k); });
    }
    SizeKeys();
}

// Smaller than the Trainer's, so the kit fits beside the debug windows, and sized by the
// font, so they grow with the zoom; the digits draw their segments to any size.
void KitDialog::SizeDigits() {
    for (SevenSegmentDigit* digit : digits_) {
        const int h = digit->fontMetrics().height() * 3;
        digit->setFixedSize(h * 7 / 10, h);
    }
    if (digitGap_) digitGap_->setColumnMinimumWidth(4, digits_[0]->width() / 2);
}

void KitDialog::SizeKeys() {
    for (const auto& [key, button] : keys_)
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->property(kWidestText).toString()) +
                                (IsHexKey(key) ? 0 : button->fontMetrics().averageCharWidth() * 2));
}

void KitDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange && digits_[0] != nullptr) {
        SizeDigits();
        SizeKeys();
    }
}

// The kit at the zoom's size where the screen has room for it; where it has not (a small or
// scaled screen, a high zoom) keys, legends and digits get a smaller font together until the
// whole kit, its frame too, is inside the screen's free area, however small that makes them.
void KitDialog::FitScreen() {
    const QScreen* where = screen();
    if (!where && parentWidget()) where = parentWidget()->window()->screen();
    if (!where) return;
    // A frame the window manager has not drawn yet is taken to be as large as the owner's.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty() && parentWidget()) {
        const QWidget* owner = parentWidget()->window();
        frame = owner->frameGeometry().size() - owner->geometry().size();
    }
    const QSize room = where->availableGeometry().size() - frame.expandedTo(QSize(0, 0));
    const QFont zoomed = QApplication::font(this);
    const auto fits = [&] {
        layout()->activate();
        // What the keys need for their texts, not the width a style likes its buttons to have.
        const QSize need = minimumSizeHint();
        return need.width() <= room.width() && need.height() <= room.height();
    };
    setFont(zoomed);
    for (double scale = 1.0; !fits() && scale > kSmallestScale;) {
        scale *= 0.92;
        QFont smaller = zoomed;
        smaller.setPointSizeF(zoomed.pointSizeF() * scale);
        setFont(smaller);
    }
    adjustSize();
    if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
}

// The keyboard's keys, taken by the window itself rather than as shortcuts, so Enter is
// NEXT (not the dialog's default button) and a key works wherever the focus is in the kit.
void KitDialog::keyPressEvent(QKeyEvent* event) {
    const std::optional<KitKey> key = KitKeyOf(*event);
    if (!key) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    keys_.at(*key)->click();
}

void KitDialog::Show(const KitDisplay& display) {
    const std::string text = display.address + display.data;
    for (std::size_t i = 0; i < digits_.size() && i < text.size(); ++i) digits_[i]->SetSegments(KitSegments(text[i]));
    const QString spoken = QString::fromStdString(SpokenDisplay(display));
    if (panel_->accessibleName() != spoken) panel_->setAccessibleName(spoken);
    panel_->setToolTip(spoken);
}

// ---------------------------------------------------------------- KitWindow

KitWindow::KitWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent)
    : QObject(parent), view_(view), frame_(frame), screens_(screens), host_(dynamic_cast<ExecutionHost*>(view)) {
    if (host_) {
        runner_ = std::make_unique<ExecutionKitRunner>(*host_);
    } else {
        runner_ = std::make_unique<NoRunner>();
    }
    monitor_ = std::make_unique<Monitor>(Machine(), *runner_);
    platform::Commands().Register(
        cmd::kTrainerKit, view_, platform::RouteLevel::View, [this] { Toggle(); },
        [this](platform::CommandState& s) { s.checked = IsOpen(); });
}

KitWindow::~KitWindow() { Close(); }

bool KitWindow::KitLastUsed() const { return keyRouter_ && keyRouter_->KitLastUsed(); }

void KitWindow::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void KitWindow::Open() {
    if (dialog_) return;
    auto* dialog = new KitDialog(frame_);
    dialog->setModal(false);
    connect(dialog, &KitDialog::KeyPressed, this, &KitWindow::Press);
    connect(dialog, &QDialog::finished, this, [this] {
        Close();
        platform::Commands().UpdatePass();
    });
    dialog_ = dialog;
    keyRouter_ = new KitKeyRouter(
        frame_->window(), dialog,
        [this](KitKey key) {
            if (dialog_) dialog_->Key(key)->click();
        },
        dialog);
    // After the application's fonts have followed the zoom (their slot was connected first).
    connect(&platform::ZoomEvents(), &platform::ZoomNotifier::Changed, dialog, &KitDialog::FitScreen);
    Refresh();
    // Wanted at the main window's lower left, over the listing rather than its menus.
    const QRect owner = frame_->window()->geometry();
    dialog->FitScreen();
    dialog->move(owner.left(), std::max(owner.top(), owner.bottom() - dialog->height()));
    platform::PlaceApart(dialog);
    platform::KeepAboveOwner(dialog);
    dialog->show();
    if (QWindow* handle = dialog->windowHandle())
        connect(handle, &QWindow::screenChanged, dialog, &KitDialog::FitScreen);
    if (DebugView().padVisible) screens_.HidePad();
}

void KitWindow::Close() {
    if (!dialog_) return;
    KitDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialog->disconnect(this);
    dialog->hide();
    dialog->deleteLater();
}

void KitWindow::Refresh() {
    if (!dialog_) return;
    const KitDisplay display = monitor_->Display();
    dialog_->Show(display);
    // While a program runs the display is read again on its own clock, so the stop shows
    // however the run ends (a program's display ports change meanwhile too).
    if (display == KitDisplay{" run", "  "} || monitor_->Running()) {
        if (!polling_) {
            polling_ = true;
            QTimer::singleShot(100, this, [this] {
                polling_ = false;
                Refresh();
            });
        }
    }
}

void KitWindow::Press(KitKey key) {
    monitor_->Press(key);
    // Every window shows what the key did: the dump its byte, the registers their value.
    {
        std::lock_guard hold(MachineLock());
        DebugView().memoryEdited = true;
    }
    if (const auto address = monitor_->MemoryAddress(); address && followMemory_) followMemory_(*address);
    if (host_) {
        host_->UpdateDebugWindows();
    } else {
        Refresh();
    }
    platform::Commands().UpdatePass();
    // A key is a command of the kit: it wakes the view's timer as a dispatched command does,
    // also when a screen reader presses the key without any input event (the run's
    // refreshes and its closing one come from that timer).
    emit platform::Commands().Dispatched(cmd::kTrainerKit);
}

}  // namespace tarnek
