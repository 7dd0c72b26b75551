// SPDX-License-Identifier: MIT
#include "ui/bench/BoardWidgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "ui/trainer/TrainerWindow.h"

namespace tarnek {
namespace {

const QColor kRed(0xE0, 0x1B, 0x24);
const QColor kAmber(0xE5, 0xA5, 0x0A);
const QColor kGreen(0x26, 0xA2, 0x69);
const QColor kWalk(0xF6, 0xF5, 0xF4);
const QColor kTrace(0x1C, 0x71, 0xD8);

// The 8085's clock on the bench: T-states in microseconds at 3.072 MHz.
double Microseconds(std::uint64_t tstates) { return static_cast<double>(tstates) / 3.072; }

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

void ScopeTrace::Take(const devices::TimeSeries& series) {
    lost += series.dropped;
    for (const auto& sample : series.samples) {
        if (!samples.empty() && samples.back().second == sample.second) continue;
        samples.push_back(sample);
    }
    if (samples.size() > kKept) {
        const std::size_t extra = samples.size() - kKept;
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(extra));
        lost += extra;
    }
}

// ---------------------------------------------------------------- traffic light

TrafficLightBoard::TrafficLightBoard(const bench::BoardConfig& config, QWidget* parent) : BoardWidget(parent) {
    setAccessibleName(QStringLiteral("traffic-light junction on %1").arg(QString::fromStdString(config.on.text)));
    auto* grid = new QGridLayout(this);
    static const char* const kLamps[4] = {"red", "amber", "green", "walk"};
    const QColor colors[4] = {kRed, kAmber, kGreen, kWalk};
    for (unsigned k = 0; k < 4; ++k) {
        const QString approach = QString::fromLatin1(devices::TrafficLight::kApproaches[k]);
        grid->addWidget(new QLabel(approach, this), 0, static_cast<int>(k), Qt::AlignHCenter);
        for (unsigned lamp = 0; lamp < 4; ++lamp) {
            auto* widget = new LampWidget(QString(), colors[lamp], this);
            const QString name = approach + QLatin1Char(' ') + QLatin1String(kLamps[lamp]) + QStringLiteral(" lamp");
            widget->SetNames(name + QStringLiteral(" on"), name + QStringLiteral(" off"));
            lamps_[k][lamp] = widget;
            grid->addWidget(widget, static_cast<int>(lamp) + 1, static_cast<int>(k), Qt::AlignHCenter);
        }
    }
    // The wiring as the lab manual draws it, so the student can check the bits written.
    const QString port = QString::fromStdString(config.on.text);
    grid->addWidget(Caption(QStringLiteral("Bits on %1 and the next port: bit 0 red, 1 amber, 2 green, 3 walk; "
                                           "first port low nibble north, high nibble east; next port low "
                                           "nibble south, high nibble west. 1 lights a lamp.")
                                .arg(port),
                            this),
                    5, 0, 1, 4);
}

void TrafficLightBoard::Show(const bench::BoardState& state, std::uint64_t) {
    for (unsigned k = 0; k < 4; ++k) {
        const unsigned bits = state.traffic.Approach(k);
        for (unsigned lamp = 0; lamp < 4; ++lamp) lamps_[k][lamp]->SetOn((bits >> lamp) & 1);
    }
}

// ---------------------------------------------------------------- LEDs and switches

LedBoard::LedBoard(const bench::BoardConfig& config, QWidget* parent) : BoardWidget(parent) {
    setAccessibleName(QStringLiteral("LEDs on %1").arg(QString::fromStdString(config.on.text)));
    auto* row = new QHBoxLayout(this);
    for (int bit = 7; bit >= 0; --bit) {
        auto* led = new LampWidget(QString::number(bit), kRed, this);
        led->SetNames(QStringLiteral("LED %1 on").arg(bit), QStringLiteral("LED %1 off").arg(bit));
        leds_[static_cast<std::size_t>(bit)] = led;
        row->addWidget(led);
    }
}

void LedBoard::Show(const bench::BoardState& state, std::uint64_t) {
    for (int bit = 0; bit < 8; ++bit) leds_[static_cast<std::size_t>(bit)]->SetOn((state.value >> bit) & 1);
}

SwitchBoard::SwitchBoard(const bench::BoardConfig& config, QWidget* parent) : BoardWidget(parent) {
    setAccessibleName(QStringLiteral("DIP switches on %1").arg(QString::fromStdString(config.on.text)));
    auto* row = new QHBoxLayout(this);
    for (int bit = 7; bit >= 0; --bit) {
        auto* sw = new ToggleSwitch(bit, this);
        switches_[static_cast<std::size_t>(bit)] = sw;
        row->addWidget(sw);
        connect(sw, &QAbstractButton::toggled, this, [this] {
            if (!showing_) emit Changed(Value());
        });
    }
}

std::uint8_t SwitchBoard::Value() const {
    unsigned value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (switches_[static_cast<std::size_t>(bit)]->isChecked()) value |= 1u << bit;
    return static_cast<std::uint8_t>(value);
}

void SwitchBoard::Show(const bench::BoardState& state, std::uint64_t) {
    showing_ = true;
    for (int bit = 0; bit < 8; ++bit) switches_[static_cast<std::size_t>(bit)]->setChecked((state.value >> bit) & 1);
    showing_ = false;
}

// ---------------------------------------------------------------- stepper

StepperBoard::StepperBoard(const bench::BoardConfig& config, QWidget* parent) : BoardWidget(parent) {
    (void)config;
    setMinimumSize(200, 140);
    Show({}, 0);
}

void StepperBoard::Show(const bench::BoardState& state, std::uint64_t) {
    const bool moved = state.stepper.position != stepper_.position || state.stepper.coils != stepper_.coils ||
                       state.stepper.moves != stepper_.moves;
    stepper_ = state.stepper;
    const double steps = static_cast<double>(std::llabs(stepper_.halfSteps)) / 2.0;
    const QString direction = stepper_.halfSteps > 0   ? QStringLiteral("clockwise")
                              : stepper_.halfSteps < 0 ? QStringLiteral("counter-clockwise")
                                                       : QString();
    QString name =
        QStringLiteral("stepper at %1 degrees, %2 steps %3")
            .arg(QString::number(stepper_.Angle(), 'f', stepper_.Angle() == std::floor(stepper_.Angle()) ? 0 : 1))
            .arg(QString::number(steps, 'g', 10))
            .arg(direction)
            .trimmed();
    if (accessibleName() != name) setAccessibleName(name);
    if (moved) update();
}

void StepperBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width() * 0.55, static_cast<qreal>(height())) - 8;
    const QPointF centre(side / 2 + 6, height() / 2.0);
    const qreal r = side / 2;
    p.setPen(QPen(palette().windowText().color(), 1.5));
    p.setBrush(palette().base());
    p.drawEllipse(centre, r, r);
    // The four coils at 0, 90, 180 and 270 degrees, lit while energised.
    for (int coil = 0; coil < 4; ++coil) {
        const double a = coil * M_PI / 2 - M_PI / 2;
        const QPointF at = centre + QPointF(std::cos(a), std::sin(a)) * (r * 0.82);
        p.setBrush((stepper_.coils >> coil) & 1 ? QBrush(kAmber) : palette().button());
        p.drawEllipse(at, r * 0.13, r * 0.13);
        p.drawText(QRectF(at.x() - r * 0.13, at.y() - r * 0.13, r * 0.26, r * 0.26), Qt::AlignCenter,
                   QString(QChar('A' + coil)));
    }
    // The rotor: a pointer at its angle, 0 degrees up, clockwise.
    const double a = stepper_.Angle() * M_PI / 180 - M_PI / 2;
    p.setPen(QPen(kRed, std::max<qreal>(2, r * 0.06), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(std::cos(a), std::sin(a)) * (r * 0.6));
    p.setBrush(palette().windowText());
    p.drawEllipse(centre, r * 0.06, r * 0.06);
    p.setPen(palette().windowText().color());
    const QRectF text(centre.x() + r + 12, 6, width() - centre.x() - r - 14, height() - 12);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("%1\xB0\n%2 moves\n%3 half steps net\ncoils %4")
                   .arg(stepper_.Angle(), 0, 'f', 1)
                   .arg(stepper_.moves)
                   .arg(stepper_.halfSteps)
                   .arg(stepper_.coils & 0xF, 4, 2, QLatin1Char('0')));
}

// ---------------------------------------------------------------- scope and logic view

ScopeBoard::ScopeBoard(const bench::BoardConfig& config, Mode mode, QWidget* parent)
    : BoardWidget(parent), mode_(mode), mask_(mode == Mode::Bits ? config.bits : 0xFF) {
    setMinimumSize(320, mode == Mode::Analog ? 150 : 180);
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    timeBase_ = new QComboBox(this);
    timeBase_->setAccessibleName(QStringLiteral("time base, T-states a division"));
    for (std::uint64_t perDivision : {10, 100, 1000, 10000, 100000, 1000000})
        timeBase_->addItem(QStringLiteral("%1 T/div").arg(perDivision), QVariant::fromValue<qulonglong>(perDivision));
    timeBase_->setCurrentIndex(2);
    connect(timeBase_, &QComboBox::currentIndexChanged, this, [this] { update(); });
    readout_ = new QLabel(this);
    row->addWidget(timeBase_);
    row->addWidget(readout_, 1);
    column->addLayout(row);
    UpdateName();
}

void ScopeBoard::Show(const bench::BoardState& state, std::uint64_t now) {
    const std::size_t before = trace_.samples.size() + sod_.samples.size();
    if (mode_ == Mode::Analog) {
        trace_.Take(state.dac.trace);
        level_ = state.dac.level;
    } else {
        trace_.Take(state.logic.port);
        sod_.Take(state.logic.sod);
    }
    const bool changed = now != now_ || before != trace_.samples.size() + sod_.samples.size();
    now_ = now;
    UpdateName();
    if (changed) update();
}

std::uint64_t ScopeBoard::TStatesPerDivision() const { return timeBase_->currentData().toULongLong(); }

QRectF ScopeBoard::Plot() const {
    const qreal bottom = timeBase_->geometry().top() - 4;
    return QRectF(36, 4, width() - 42, std::max<qreal>(20, bottom - 8));
}

std::uint8_t ScopeBoard::ValueAt(std::uint64_t t) const {
    std::uint8_t v = 0;
    for (const auto& [at, value] : trace_.samples) {
        if (at > t) break;
        v = value;
    }
    return v;
}

void ScopeBoard::UpdateName() {
    QString name;
    if (mode_ == Mode::Analog) {
        name = QStringLiteral("DAC output %1 volts, %2 changes")
                   .arg(level_ * 5.0 / 255, 0, 'f', 2)
                   .arg(trace_.samples.size());
    } else {
        const std::uint8_t v = trace_.samples.empty() ? 0 : trace_.samples.back().second;
        QStringList bits;
        for (int bit = 7; bit >= 0; --bit)
            if ((mask_ >> bit) & 1) bits << QStringLiteral("bit %1 %2").arg(bit).arg((v >> bit) & 1 ? "high" : "low");
        const bool sod = !sod_.samples.empty() && sod_.samples.back().second;
        name = QStringLiteral("logic view: %1, SOD %2").arg(bits.join(QStringLiteral(", ")), sod ? "high" : "low");
    }
    if (cursorA_ && cursorB_) {
        const std::uint64_t d = *cursorB_ > *cursorA_ ? *cursorB_ - *cursorA_ : *cursorA_ - *cursorB_;
        readout_->setText(QStringLiteral("A\u2013B %1 T = %2 \u00b5s").arg(d).arg(Microseconds(d), 0, 'f', 2));
    } else {
        readout_->setText(trace_.lost ? QStringLiteral("%1 older changes not kept").arg(trace_.lost) : QString());
    }
    if (accessibleName() != name) setAccessibleName(name);
}

void ScopeBoard::mousePressEvent(QMouseEvent* event) {
    const QRectF plot = Plot();
    if (!plot.contains(event->position())) return;
    const double span = static_cast<double>(TStatesPerDivision()) * 10;
    const double start = static_cast<double>(now_) - span;
    const double t = std::max(0.0, start + (event->position().x() - plot.left()) / plot.width() * span);
    (event->button() == Qt::RightButton ? cursorB_ : cursorA_) = static_cast<std::uint64_t>(t);
    UpdateName();
    update();
}

void ScopeBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = Plot();
    p.fillRect(plot, QColor(0x24, 0x1F, 0x31));
    p.setPen(QPen(QColor(0x5E, 0x5C, 0x64), 0));
    for (int k = 1; k < 10; ++k) {
        const qreal x = plot.left() + plot.width() * k / 10;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    const double span = static_cast<double>(TStatesPerDivision()) * 10;
    const double start = static_cast<double>(now_) - span;
    auto xOf = [&](double t) { return plot.left() + (t - start) / span * plot.width(); };
    // One trace: y of a value, drawn as steps from change to change up to now.
    auto draw = [&](const ScopeTrace& trace, auto yOf, QColor color) {
        QPainterPath path;
        bool begun = false;
        // Only the changes on screen are drawn (a long run keeps many): from the level in
        // force at the left edge on.
        const auto& all = trace.samples;
        auto first = std::lower_bound(all.begin(), all.end(), start, [](const auto& sample, double t) {
            return static_cast<double>(sample.first) < t;
        });
        std::uint8_t last = first == all.begin() ? 0 : std::prev(first)->second;
        for (auto it = first; it != all.end(); ++it) {
            const auto& [t, v] = *it;
            const double x = std::clamp(xOf(static_cast<double>(t)), plot.left(), plot.right());
            if (!begun) {
                path.moveTo(plot.left(), yOf(last));
                begun = true;
            }
            path.lineTo(x, yOf(last));
            path.lineTo(x, yOf(v));
            last = v;
        }
        if (!begun) path.moveTo(plot.left(), yOf(last));
        path.lineTo(plot.right(), yOf(last));
        p.setPen(QPen(color, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    p.setPen(palette().windowText().color());
    if (mode_ == Mode::Analog) {
        draw(
            trace_, [&](std::uint8_t v) { return plot.bottom() - plot.height() * v / 255.0; },
            QColor(0x57, 0xE3, 0x89));
        p.setPen(palette().windowText().color());
        p.drawText(QRectF(0, plot.top() - 2, 34, 14), Qt::AlignRight, QStringLiteral("5 V"));
        p.drawText(QRectF(0, plot.bottom() - 12, 34, 14), Qt::AlignRight, QStringLiteral("0 V"));
    } else {
        QList<int> rows;
        for (int bit = 7; bit >= 0; --bit)
            if ((mask_ >> bit) & 1) rows << bit;
        rows << -1;  // SOD
        const qreal lane = plot.height() / static_cast<qreal>(rows.size());
        for (int k = 0; k < rows.size(); ++k) {
            const int bit = rows[k];
            const qreal high = plot.top() + lane * k + lane * 0.2, low = plot.top() + lane * (k + 1) - lane * 0.2;
            p.setPen(palette().windowText().color());
            p.drawText(QRectF(0, high, 34, low - high), Qt::AlignRight | Qt::AlignVCenter,
                       bit < 0 ? QStringLiteral("SOD") : QStringLiteral("b%1").arg(bit));
            if (bit < 0) {
                draw(
                    sod_, [&](std::uint8_t v) { return v ? high : low; }, QColor(0xF8, 0xE4, 0x5C));
            } else {
                draw(
                    trace_, [&](std::uint8_t v) { return (v >> bit) & 1 ? high : low; }, QColor(0x57, 0xE3, 0x89));
            }
        }
    }
    for (const auto& cursor : {cursorA_, cursorB_}) {
        if (!cursor) continue;
        const qreal x = xOf(static_cast<double>(*cursor));
        if (x < plot.left() || x > plot.right()) continue;
        p.setPen(QPen(kTrace.lighter(150), 1, Qt::DashLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
}

// ---------------------------------------------------------------- ADC

AdcBoard::AdcBoard(const bench::BoardConfig& config, QWidget* parent) : BoardWidget(parent) {
    setAccessibleName(QStringLiteral("ADC on %1").arg(QString::fromStdString(config.on.text)));
    auto* grid = new QGridLayout(this);
    knob_ = new QSlider(Qt::Horizontal, this);
    knob_->setRange(0, 500);  // hundredths of a volt
    knob_->setAccessibleName(QStringLiteral("ADC input voltage"));
    volts_ = new QLabel(this);
    start_ = new LampWidget(QStringLiteral("START"), kGreen, this);
    start_->SetNames(QStringLiteral("ADC start line high"), QStringLiteral("ADC start line low"));
    eoc_ = new LampWidget(QStringLiteral("EOC"), kGreen, this);
    eoc_->SetNames(QStringLiteral("ADC end of conversion high"), QStringLiteral("ADC end of conversion low"));
    code_ = new QLabel(this);
    grid->addWidget(new QLabel(QCoreApplication::translate("BoardWidgets", "Input"), this), 0, 0);
    grid->addWidget(knob_, 0, 1);
    grid->addWidget(volts_, 0, 2);
    grid->addWidget(start_, 1, 0);
    grid->addWidget(eoc_, 1, 1);
    grid->addWidget(code_, 1, 2);
    connect(knob_, &QSlider::valueChanged, this, [this](int v) {
        volts_->setText(QStringLiteral("%1 V").arg(v / 100.0, 0, 'f', 2));
        knob_->setAccessibleDescription(volts_->text());
        if (!showing_) emit VoltsChanged(v / 100.0);
    });
}

void AdcBoard::Show(const bench::BoardState& state, std::uint64_t now) {
    showing_ = true;
    knob_->setValue(static_cast<int>(std::lround(state.adc.volts * 100)));
    volts_->setText(QStringLiteral("%1 V").arg(state.adc.volts, 0, 'f', 2));
    showing_ = false;
    start_->SetOn(state.adc.start);
    eoc_->SetOn(!state.adc.converting || now >= state.adc.doneAt);
    code_->setText(QCoreApplication::translate("BoardWidgets", "code %1H, %2 conversions")
                       .arg(QString::number(state.adc.code, 16).rightJustified(2, QLatin1Char('0')).toUpper())
                       .arg(state.adc.conversions));
    code_->setAccessibleName(code_->text());
}

// ---------------------------------------------------------------- digits

DigitsBoard::DigitsBoard(const bench::BoardConfig& config, QWidget* parent) : BoardWidget(parent) {
    setAccessibleName(QStringLiteral("seven-segment digits on %1").arg(QString::fromStdString(config.on.text)));
    auto* row = new QHBoxLayout(this);
    const int count = std::clamp(config.digits, 1, 8);
    for (int k = 0; k < count; ++k) {
        auto* digit = new SevenSegmentDigit(k + 1, this);
        digits_.push_back(digit);
        row->addWidget(digit);
    }
    row->addStretch(1);
}

void DigitsBoard::Show(const bench::BoardState& state, std::uint64_t) {
    for (std::size_t k = 0; k < digits_.size(); ++k) {
        const bool shown = static_cast<int>(k) < state.config.digits;
        digits_[k]->setVisible(shown);
        digits_[k]->SetSegments(shown ? state.digits[k] : 0);
    }
}

// ---------------------------------------------------------------- interrupt panel

InterruptBoard::InterruptBoard(QWidget* parent) : BoardWidget(parent) {
    setAccessibleName(QStringLiteral("interrupt buttons"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const std::array<QString, 4> names = {QStringLiteral("TRAP"), QStringLiteral("RST 7.5"), QStringLiteral("RST 6.5"),
                                          QStringLiteral("RST 5.5")};
    const std::array<QString, 4> tips = {
        QStringLiteral("Non-maskable: taken at the next instruction, to 0024"),
        QStringLiteral("Edge: latched until taken or reset by SIM, to 003C"),
        QStringLiteral("Level: held raised until the processor acknowledges it, to 0034"),
        QStringLiteral("Level: held raised until the processor acknowledges it, to 002C"),
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const int column = static_cast<int>(i);
        auto* button = new QPushButton(names[i], this);
        button->setToolTip(tips[i]);
        button->setAccessibleDescription(tips[i]);
        button->setFocusPolicy(Qt::TabFocus);
        const auto line = static_cast<InterruptLine>(i);
        connect(button, &QPushButton::clicked, this, [this, line] { emit Pressed(line); });
        buttons_[i] = button;
        grid->addWidget(button, 0, column);
        pending_[i] = new LampWidget(QStringLiteral("pending"), kAmber, this);
        pending_[i]->SetNames(names[i] + QStringLiteral(" pending"), names[i] + QStringLiteral(" not pending"));
        grid->addWidget(pending_[i], 1, column, Qt::AlignHCenter);
        if (i > 0) {
            masks_[i] = new LampWidget(QStringLiteral("masked"), kRed, this);
            masks_[i]->SetNames(names[i] + QStringLiteral(" masked"), names[i] + QStringLiteral(" unmasked"));
            grid->addWidget(masks_[i], 2, column, Qt::AlignHCenter);
        }
    }
    ie_ = new LampWidget(QStringLiteral("IE"), kGreen, this);
    ie_->SetNames(QStringLiteral("interrupts enabled"), QStringLiteral("interrupts disabled"));
    grid->addWidget(ie_, 2, 0, Qt::AlignHCenter);
    sod_ = new LampWidget(QStringLiteral("SOD"), kAmber, this);
    sod_->SetNames(QStringLiteral("serial output 1"), QStringLiteral("serial output 0"));
    grid->addWidget(sod_, 0, 4, Qt::AlignHCenter);
    grid->addWidget(Caption(QStringLiteral("RST 6.5 and 5.5 stay raised until acknowledged."), this), 3, 0, 1, 5);
}

void InterruptBoard::Show(const bench::BoardState& state, std::uint64_t) {
    const InterruptState& irq = state.interrupts;
    ie_->SetOn(irq.IE);
    masks_[1]->SetOn(irq.M75);
    masks_[2]->SetOn(irq.M65);
    masks_[3]->SetOn(irq.M55);
    for (std::size_t i = 0; i < 4; ++i) pending_[i]->SetOn(IsPending(irq, static_cast<InterruptLine>(i)));
    sod_->SetOn(irq.SOD);
}

BoardWidget* MakeBoardWidget(const bench::BoardConfig& config, QWidget* parent) {
    using bench::BoardType;
    switch (config.type) {
        case BoardType::TrafficLight: return new TrafficLightBoard(config, parent);
        case BoardType::Stepper: return new StepperBoard(config, parent);
        case BoardType::Leds: return new LedBoard(config, parent);
        case BoardType::Switches: return new SwitchBoard(config, parent);
        case BoardType::Dac: return new ScopeBoard(config, ScopeBoard::Mode::Analog, parent);
        case BoardType::Adc: return new AdcBoard(config, parent);
        case BoardType::SevenSegment: return new DigitsBoard(config, parent);
        case BoardType::Logic: return new ScopeBoard(config, ScopeBoard::Mode::Bits, parent);
        case BoardType::Interrupts: return new InterruptBoard(parent);
    }
    return nullptr;
}

}  // namespace tarnek
