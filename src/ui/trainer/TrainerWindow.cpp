// SPDX-License-Identifier: MIT
#include "ui/trainer/TrainerWindow.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <mutex>

#include "debugwin/DebugViewState.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/bench/BoardWidgets.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/StringTable.h"
#include "ui/shell/PadOrDebugWindows.h"

namespace tarnek {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QSettings Profile() {
    return QSettings(platform::ToQString(res::kSettingsOrganization), platform::ToQString(res::kSettingsApplication));
}

const QColor kLampGreen(0x26, 0xA2, 0x69);
const QColor kSegmentRed(0xFF, 0x30, 0x20);

// A hexadecimal port field: two upper-case digits, as every port in the program is shown.
class PortSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
    int valueFromText(const QString& text) const override {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok, 16);
        return ok ? value : this->value();
    }
    QValidator::State validate(QString& input, int&) const override {
        const QString digits = input.trimmed();
        if (digits.isEmpty()) return QValidator::Intermediate;
        bool ok = false;
        const int value = digits.toInt(&ok, 16);
        if (!ok || digits.size() > 2) return QValidator::Invalid;
        return value <= 255 ? QValidator::Acceptable : QValidator::Invalid;
    }
};

QSpinBox* PortBox(const QString& accessibleName, QWidget* parent) {
    auto* box = new PortSpinBox(parent);
    box->setRange(0, 255);
    box->setPrefix(QStringLiteral("0x"));
    box->setAccessibleName(accessibleName);
    return box;
}

// Segment outlines in a 60 x 100 box: each bar a long hexagon, the digit leaning a little.
QPolygonF Bar(QPointF from, QPointF to, qreal w) {
    const QPointF d = to - from;
    const bool horizontal = std::abs(d.x()) > std::abs(d.y());
    const qreal h = w / 2;
    if (horizontal) {
        return QPolygonF(
            {from, from + QPointF(h, -h), to + QPointF(-h, -h), to, to + QPointF(-h, h), from + QPointF(h, h)});
    }
    return QPolygonF(
        {from, from + QPointF(h, h), to + QPointF(h, -h), to, to + QPointF(-h, -h), from + QPointF(-h, h)});
}

// Lamps read as indicators and digits as text, each named by what it shows.
QAccessibleInterface* TrainerAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("tarnek::LampWidget")) return new QAccessibleWidget(widget, QAccessible::Indicator);
    if (className == QLatin1String("tarnek::SevenSegmentDigit"))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    return nullptr;
}

void InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(TrainerAccessible);
        return true;
    }();
    (void)installed;
}

// A scroll area that asks for the whole of its content, so the window opens at full size
// where there is room, and can still be made as small as the room that is left.
class WholeContentScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        return widget()->sizeHint() + QSize(f, f);
    }
};

}  // namespace

// ---------------------------------------------------------------- LampWidget

LampWidget::LampWidget(QString caption, QColor color, QWidget* parent)
    : QWidget(parent), caption_(std::move(caption)), color_(color) {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    onName_ = caption_ + QStringLiteral(" on");
    offName_ = caption_ + QStringLiteral(" off");
    UpdateName();
}

void LampWidget::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    UpdateName();
    update();
}

void LampWidget::SetNames(QString onName, QString offName) {
    onName_ = std::move(onName);
    offName_ = std::move(offName);
    UpdateName();
}

void LampWidget::UpdateName() { setAccessibleName(on_ ? onName_ : offName_); }

QSize LampWidget::sizeHint() const {
    const QFontMetrics m(font());
    return {std::max(m.horizontalAdvance(caption_) + 6, m.height() * 2), m.height() * 3};
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics m(font());
    const qreal d = std::min<qreal>(width() - 4, height() - m.height() - 6);
    const QRectF lamp((width() - d) / 2, 2, d, d);
    QRadialGradient glow(lamp.center() - QPointF(d / 6, d / 6), d / 1.5);
    const QColor base = on_ ? color_ : color_.darker(330);
    glow.setColorAt(0, on_ ? base.lighter(160) : base.lighter(130));
    glow.setColorAt(1, base);
    p.setBrush(glow);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    p.drawEllipse(lamp);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRectF(0, lamp.bottom() + 2, width(), m.height() + 2), Qt::AlignHCenter | Qt::AlignTop, caption_);
}

// ---------------------------------------------------------------- ToggleSwitch

ToggleSwitch::ToggleSwitch(int bit, QWidget* parent) : QAbstractButton(parent), bit_(bit) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setText(QString::number(bit));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, [this] {
        UpdateName();
        update();
    });
    UpdateName();
}

void ToggleSwitch::UpdateName() { setAccessibleName(Q(SwitchName(bit_, isChecked()))); }

QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics m(font());
    return {m.height() * 2, m.height() * 4};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics m(font());
    const qreal trackH = height() - m.height() - 6;
    const qreal trackW = std::min<qreal>(width() - 6, trackH / 2);
    const QRectF track((width() - trackW) / 2, 2, trackW, trackH);
    const QColor ink = palette().color(QPalette::WindowText);
    p.setPen(QPen(ink, 1));
    p.setBrush(isChecked() ? kLampGreen : palette().color(QPalette::Mid));
    p.drawRoundedRect(track, trackW / 2, trackW / 2);
    const qreal knob = trackW - 4;
    const qreal y = isChecked() ? track.top() + 2 : track.bottom() - 2 - knob;
    p.setBrush(palette().color(QPalette::Button));
    p.drawEllipse(QRectF(track.left() + 2, y, knob, knob));
    if (hasFocus()) {
        QPen focus(palette().color(QPalette::Highlight), 1.5, Qt::DotLine);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), trackW / 2 + 2, trackW / 2 + 2);
    }
    p.setPen(ink);
    p.drawText(QRectF(0, track.bottom() + 2, width(), m.height() + 2), Qt::AlignHCenter | Qt::AlignTop, text());
}

// ---------------------------------------------------------------- SevenSegmentDigit

SevenSegmentDigit::SevenSegmentDigit(int position, QWidget* parent) : QWidget(parent), position_(position) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(Q(DigitName(position_, 0)));
}

void SevenSegmentDigit::SetSegments(std::uint8_t lit) {
    if (lit == lit_) return;
    lit_ = lit;
    setAccessibleName(Q(DigitName(position_, lit_)));
    update();
}

QSize SevenSegmentDigit::sizeHint() const {
    const int h = QFontMetrics(font()).height() * 5;
    return {h * 7 / 10, h};
}

void SevenSegmentDigit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x20, 0x14, 0x14));
    // Laid out in a 70 x 100 box scaled to the widget, so it stays sharp at every size.
    const qreal scale = std::min(width() / 70.0, height() / 100.0);
    p.translate((width() - 70 * scale) / 2, (height() - 100 * scale) / 2);
    p.scale(scale, scale);
    QTransform lean;
    lean.shear(-0.08, 0);
    lean.translate(8, 0);
    p.setTransform(lean, true);
    const qreal w = 8;
    const QPointF tl(12, 10), tr(52, 10), ml(12, 50), mr(52, 50), bl(12, 90), br(52, 90);
    const qreal g = 2.5;  // gap between bars
    const QPolygonF bars[7] = {
        Bar(tl + QPointF(g, 0), tr - QPointF(g, 0), w),  // a
        Bar(tr + QPointF(0, g), mr - QPointF(0, g), w),  // b
        Bar(mr + QPointF(0, g), br - QPointF(0, g), w),  // c
        Bar(bl + QPointF(g, 0), br - QPointF(g, 0), w),  // d
        Bar(ml + QPointF(0, g), bl - QPointF(0, g), w),  // e
        Bar(tl + QPointF(0, g), ml - QPointF(0, g), w),  // f
        Bar(ml + QPointF(g, 0), mr - QPointF(g, 0), w),  // g
    };
    p.setPen(Qt::NoPen);
    const QColor off(0x48, 0x22, 0x20);
    for (int s = 0; s < 7; ++s) {
        p.setBrush((lit_ >> s) & 1 ? kSegmentRed : off);
        p.drawPolygon(bars[s]);
    }
    p.setBrush(lit_ & kSegDp ? kSegmentRed : off);
    p.drawEllipse(QPointF(61, 90), 4.5, 4.5);
}

// ---------------------------------------------------------------- TrainerDialog

TrainerDialog::TrainerDialog(QWidget* parent) : QDialog(parent) {
    InstallAccessibleFactory();
    setWindowTitle(QCoreApplication::translate("TrainerWindow", "Trainer"));
    setObjectName(QStringLiteral("TrainerWindow"));
    // The panel scrolls inside a window smaller than it where the screen has less room (a
    // small screen, a high zoom, the debug windows beside it); it asks for its whole size.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new WholeContentScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);

    // Interrupts.
    auto* irqBox = new QGroupBox(QCoreApplication::translate("TrainerWindow", "Interrupts"), this);
    auto* irqLayout = new QVBoxLayout(irqBox);
    // The bench's interrupt panel board, as the trainer always had it.
    interrupts_ = new InterruptBoard(irqBox);
    connect(interrupts_, &InterruptBoard::Pressed, this, &TrainerDialog::InterruptPressed);
    irqLayout->addWidget(interrupts_);
    layout->addWidget(irqBox);

    // LEDs: bit 7 on the left, as the byte reads.
    auto* ledBox = new QGroupBox(QStringLiteral("LEDs"), this);
    auto* ledLayout = new QHBoxLayout(ledBox);
    ledLayout->addWidget(new QLabel(QCoreApplication::translate("TrainerWindow", "Output port"), ledBox));
    ledPort_ = PortBox(QStringLiteral("LED port"), ledBox);
    ledLayout->addWidget(ledPort_);
    ledLayout->addSpacing(8);
    // The bench's LED board on the chosen port, laid into the row as the trainer always had it.
    const TrainerBoards boards = TrainerBoardStates({}, TrainerPorts{}, 0);
    ledBoard_ = new LedBoard(boards.leds.config, ledBox);
    ledBoard_->layout()->setContentsMargins(0, 0, 0, 0);
    for (int bit = 0; bit < 8; ++bit) leds_[bit] = ledBoard_->Led(bit);
    ledLayout->addWidget(ledBoard_);
    layout->addWidget(ledBox);

    // Switches.
    auto* switchBox = new QGroupBox(QCoreApplication::translate("TrainerWindow", "Switches"), this);
    auto* switchLayout = new QHBoxLayout(switchBox);
    switchLayout->addWidget(new QLabel(QCoreApplication::translate("TrainerWindow", "Input port"), switchBox));
    switchPort_ = PortBox(QStringLiteral("switch port"), switchBox);
    switchLayout->addWidget(switchPort_);
    switchLayout->addSpacing(8);
    switchBoard_ = new SwitchBoard(boards.switches.config, switchBox);
    switchBoard_->layout()->setContentsMargins(0, 0, 0, 0);
    for (int bit = 0; bit < 8; ++bit) switches_[bit] = switchBoard_->Switch(bit);
    connect(switchBoard_, &SwitchBoard::Changed, this, [this](std::uint8_t value) { emit SwitchesChanged(value); });
    switchLayout->addWidget(switchBoard_);
    layout->addWidget(switchBox);

    // Seven-segment digits.
    auto* digitBox = new QGroupBox(QCoreApplication::translate("TrainerWindow", "Seven-segment display"), this);
    auto* digitLayout = new QGridLayout(digitBox);
    auto* settings = new QHBoxLayout;
    settings->addWidget(new QLabel(QCoreApplication::translate("TrainerWindow", "First port"), digitBox));
    digitPort_ = PortBox(QStringLiteral("first digit port"), digitBox);
    settings->addWidget(digitPort_);
    digitCount_ = new QComboBox(digitBox);
    digitCount_->addItem(QStringLiteral("4 digits"), 4);
    digitCount_->addItem(QStringLiteral("6 digits"), 6);
    digitCount_->setAccessibleName(QStringLiteral("number of digits"));
    settings->addWidget(digitCount_);
    cathode_ = new QRadioButton(QCoreApplication::translate("TrainerWindow", "Common cathode"), digitBox);
    anode_ = new QRadioButton(QCoreApplication::translate("TrainerWindow", "Common anode"), digitBox);
    auto* polarity = new QButtonGroup(digitBox);
    polarity->addButton(cathode_);
    polarity->addButton(anode_);
    cathode_->setChecked(true);
    settings->addWidget(cathode_);
    settings->addWidget(anode_);
    settings->addStretch();
    digitLayout->addLayout(settings, 0, 0);
    bench::BoardConfig sixDigits = boards.digits.config;
    sixDigits.digits = kMaxDigits;  // built once with all six; the count chosen hides the rest
    digitBoard_ = new DigitsBoard(sixDigits, digitBox);
    digitBoard_->layout()->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kMaxDigits; ++i) digits_[i] = digitBoard_->Digit(i + 1);
    digitLayout->addWidget(digitBoard_, 1, 0);
    auto* bits = new QLabel(
        QCoreApplication::translate("TrainerWindow", "Bits 0 to 6 light segments a to g, bit 7 the point."), digitBox);
    bits->setWordWrap(true);
    digitLayout->addWidget(bits, 2, 0);
    layout->addWidget(digitBox);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    const auto changed = [this] {
        if (!settingPorts_) emit PortsChanged(PortsFromFields());
    };
    for (QSpinBox* box : {ledPort_, switchPort_, digitPort_}) connect(box, &QSpinBox::valueChanged, this, changed);
    connect(digitCount_, &QComboBox::currentIndexChanged, this, changed);
    connect(anode_, &QRadioButton::toggled, this, changed);
}

QPushButton* TrainerDialog::InterruptButton(InterruptLine line) const { return interrupts_->Button(line); }
LampWidget* TrainerDialog::EnableLamp() const { return interrupts_->EnableLamp(); }
LampWidget* TrainerDialog::MaskLamp(InterruptLine line) const { return interrupts_->MaskLamp(line); }
LampWidget* TrainerDialog::PendingLamp(InterruptLine line) const { return interrupts_->PendingLamp(line); }

std::uint8_t TrainerDialog::SwitchValue() const {
    std::uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (switches_[bit]->isChecked()) value = static_cast<std::uint8_t>(value | 1 << bit);
    }
    return value;
}

TrainerPorts TrainerDialog::PortsFromFields() const {
    TrainerPorts ports;
    ports.ledPort = static_cast<std::uint8_t>(ledPort_->value());
    ports.switchPort = static_cast<std::uint8_t>(switchPort_->value());
    ports.digitPort = static_cast<std::uint8_t>(digitPort_->value());
    ports.digitCount = digitCount_->currentData().toInt();
    ports.commonAnode = anode_->isChecked();
    return ports;
}

void TrainerDialog::SetPorts(const TrainerPorts& ports) {
    settingPorts_ = true;
    ledPort_->setValue(ports.ledPort);
    switchPort_->setValue(ports.switchPort);
    digitPort_->setValue(ports.digitPort);
    digitCount_->setCurrentIndex(ports.digitCount == 6 ? 1 : 0);
    (ports.commonAnode ? anode_ : cathode_)->setChecked(true);
    for (int i = 0; i < kMaxDigits; ++i) digits_[i]->setVisible(i < ports.digitCount);
    const TrainerBoards boards = TrainerBoardStates({}, ports, 0);
    ledBoard_->setAccessibleName(QStringLiteral("LEDs on %1").arg(QString::fromStdString(boards.leds.config.on.text)));
    switchBoard_->setAccessibleName(
        QStringLiteral("DIP switches on %1").arg(QString::fromStdString(boards.switches.config.on.text)));
    digitBoard_->setAccessibleName(
        QStringLiteral("seven-segment digits on %1").arg(QString::fromStdString(boards.digits.config.on.text)));
    settingPorts_ = false;
}

void TrainerDialog::Show(const TrainerReading& r, const TrainerPorts& ports) {
    const TrainerBoards boards = TrainerBoardStates(r, ports, SwitchValue());
    ledBoard_->Show(boards.leds, 0);
    digitBoard_->Show(boards.digits, 0);
    interrupts_->Show(boards.interrupts, 0);
}

// ---------------------------------------------------------------- TrainerWindow

TrainerPorts LoadTrainerPorts() {
    QSettings s = Profile();
    TrainerPorts p;
    p.ledPort = static_cast<std::uint8_t>(s.value(QStringLiteral("Trainer/LedPort"), p.ledPort).toUInt() & 0xFF);
    p.switchPort =
        static_cast<std::uint8_t>(s.value(QStringLiteral("Trainer/SwitchPort"), p.switchPort).toUInt() & 0xFF);
    p.digitPort = static_cast<std::uint8_t>(s.value(QStringLiteral("Trainer/DigitPort"), p.digitPort).toUInt() & 0xFF);
    p.digitCount = s.value(QStringLiteral("Trainer/Digits"), p.digitCount).toInt() == 6 ? 6 : 4;
    p.commonAnode = s.value(QStringLiteral("Trainer/CommonAnode"), p.commonAnode).toBool();
    return p;
}

void SaveTrainerPorts(const TrainerPorts& p) {
    QSettings s = Profile();
    s.setValue(QStringLiteral("Trainer/LedPort"), p.ledPort);
    s.setValue(QStringLiteral("Trainer/SwitchPort"), p.switchPort);
    s.setValue(QStringLiteral("Trainer/DigitPort"), p.digitPort);
    s.setValue(QStringLiteral("Trainer/Digits"), p.digitCount);
    s.setValue(QStringLiteral("Trainer/CommonAnode"), p.commonAnode);
}

TrainerWindow::TrainerWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent)
    : QObject(parent), view_(view), frame_(frame), screens_(screens) {
    platform::Commands().Register(
        cmd::kTrainerWindow, view_, platform::RouteLevel::View, [this] { Toggle(); },
        [this](platform::CommandState& s) { s.checked = IsOpen(); });
}

TrainerWindow::~TrainerWindow() { Close(); }

void TrainerWindow::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void TrainerWindow::Open() {
    if (dialog_) return;
    ports_ = LoadTrainerPorts();
    // Owned by the main window, so it stays above it, but a window of its own.
    auto* dialog = new TrainerDialog(frame_);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setModal(false);
    dialog->SetPorts(ports_);
    connect(dialog, &TrainerDialog::InterruptPressed, this, &TrainerWindow::Raise);
    connect(dialog, &TrainerDialog::SwitchesChanged, this, &TrainerWindow::SwitchesChanged);
    connect(dialog, &TrainerDialog::PortsChanged, this, &TrainerWindow::PortsChanged);
    connect(dialog, &QDialog::finished, this, [this] {
        Close();
        platform::Commands().UpdatePass();
    });
    dialog_ = dialog;
    switches_ = 0;
    Refresh();
    dialog->adjustSize();
    if (lastPlace_) {
        dialog->move(*lastPlace_);
        platform::MarkKeptApart(dialog);
    } else {
        // Its first place is the free room beside the debug windows, not over them.
        dialog->move(frame_->geometry().topRight() - QPoint(dialog->width(), 0));
        platform::PlaceApart(dialog);
    }
    platform::KeepAboveOwner(dialog);
    dialog->show();
    screens_.DebugWindowOpening();
}

void TrainerWindow::Close() {
    if (!dialog_) return;
    TrainerDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialog->disconnect(this);
    lastPlace_ = dialog->pos();
    dialog->hide();
    dialog->deleteLater();
}

void TrainerWindow::Refresh() {
    if (!dialog_) return;
    TrainerReading reading;
    {
        std::lock_guard hold(MachineLock());
        if (DriveSwitches(Machine(), ports_, switches_)) DebugView().portsAccessed = true;
        reading = ReadTrainer(Machine(), ports_);
    }
    dialog_->Show(reading, ports_);
}

void TrainerWindow::Raise(InterruptLine line) {
    {
        std::lock_guard hold(MachineLock());
        RaiseInterrupt(Machine().interrupts, line);
    }
    Refresh();
}

void TrainerWindow::SwitchesChanged(std::uint8_t value) {
    switches_ = value;
    Refresh();
}

void TrainerWindow::PortsChanged(const TrainerPorts& ports) {
    ports_ = ports;
    SaveTrainerPorts(ports_);
    Refresh();
}

}  // namespace tarnek
