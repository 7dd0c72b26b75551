// SPDX-License-Identifier: MIT
// The lab bench's boards as widgets, each drawn with QPainter in logical units (crisp at
// every scale and zoom) and each element named for screen readers by what it shows. The
// lamps, switches and digits are the trainer's own classes (ui/trainer/TrainerWindow.h):
// the trainer's devices and the bench's boards are drawn alike.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bench/Bench.h"

class QComboBox;
class QPushButton;
class QSlider;

namespace tarnek {

class LampWidget;
class ToggleSwitch;
class SevenSegmentDigit;

// Changes over simulated time as the window keeps them: the core's bounded record is drained
// at every refresh (Bench::TakeBoards), so a long run keeps its newest changes; at most kKept.
struct ScopeTrace {
    static constexpr std::size_t kKept = std::size_t{1} << 18;
    std::vector<std::pair<std::uint64_t, std::uint8_t>> samples;
    std::uint64_t lost = 0;  // changes the core could not keep between two refreshes, or dropped here
    void Take(const devices::TimeSeries& series);  // the changes since the last refresh
};

// A board of the bench: shows the board's state as the last refresh read it.
class BoardWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void Show(const bench::BoardState& state, std::uint64_t now) = 0;
};

// The four-way junction: red, amber, green and walk lamps for each approach, and the bit
// assignment written beside them.
class TrafficLightBoard : public BoardWidget {
    Q_OBJECT
public:
    explicit TrafficLightBoard(const bench::BoardConfig& config, QWidget* parent = nullptr);
    void Show(const bench::BoardState& state, std::uint64_t now) override;
    LampWidget* Lamp(unsigned approach, unsigned lamp) const { return lamps_[approach][lamp]; }

private:
    std::array<std::array<LampWidget*, 4>, 4> lamps_{};
};

// Eight LEDs (or relays) on a port; bit 7 on the left.
class LedBoard : public BoardWidget {
    Q_OBJECT
public:
    explicit LedBoard(const bench::BoardConfig& config, QWidget* parent = nullptr);
    void Show(const bench::BoardState& state, std::uint64_t now) override;
    LampWidget* Led(int bit) const { return leds_[static_cast<std::size_t>(bit)]; }

private:
    std::array<LampWidget*, 8> leds_{};
};

// Eight DIP switches driving an input port; a click toggles one.
class SwitchBoard : public BoardWidget {
    Q_OBJECT
public:
    explicit SwitchBoard(const bench::BoardConfig& config, QWidget* parent = nullptr);
    void Show(const bench::BoardState& state, std::uint64_t now) override;
    ToggleSwitch* Switch(int bit) const { return switches_[static_cast<std::size_t>(bit)]; }
    std::uint8_t Value() const;

signals:
    void Changed(std::uint8_t value);

private:
    std::array<ToggleSwitch*, 8> switches_{};
    bool showing_ = false;
};

// The stepper motor: the rotor at its angle, the coils lit, steps and direction counted.
class StepperBoard : public BoardWidget {
    Q_OBJECT
public:
    explicit StepperBoard(const bench::BoardConfig& config, QWidget* parent = nullptr);
    void Show(const bench::BoardState& state, std::uint64_t now) override;
    QSize sizeHint() const override { return {220, 150}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    devices::Stepper stepper_;
};

// A scope: a byte (DAC) or chosen bits (logic view) against simulated time, with a time
// base and two cursors (left click sets A, right click B).
class ScopeBoard : public BoardWidget {
    Q_OBJECT
public:
    enum class Mode { Analog, Bits };
    ScopeBoard(const bench::BoardConfig& config, Mode mode, QWidget* parent = nullptr);
    void Show(const bench::BoardState& state, std::uint64_t now) override;
    const ScopeTrace& Trace() const { return trace_; }
    QSize sizeHint() const override { return {420, mode_ == Mode::Analog ? 170 : 200}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRectF Plot() const;
    std::uint64_t TStatesPerDivision() const;
    std::uint8_t ValueAt(std::uint64_t t) const;
    void UpdateName();

    Mode mode_;
    std::uint8_t mask_;
    ScopeTrace trace_, sod_;
    std::uint64_t now_ = 0;
    std::uint8_t level_ = 0;
    std::optional<std::uint64_t> cursorA_, cursorB_;
    QComboBox* timeBase_ = nullptr;
    QLabel* readout_ = nullptr;
};

// The ADC: the knob for the input voltage, the START and EOC lines and the last code.
class AdcBoard : public BoardWidget {
    Q_OBJECT
public:
    explicit AdcBoard(const bench::BoardConfig& config, QWidget* parent = nullptr);
    void Show(const bench::BoardState& state, std::uint64_t now) override;
    QSlider* Knob() const { return knob_; }

signals:
    void VoltsChanged(double volts);

private:
    QSlider* knob_ = nullptr;
    QLabel* volts_ = nullptr;
    LampWidget* start_ = nullptr;
    LampWidget* eoc_ = nullptr;
    QLabel* code_ = nullptr;
    bool showing_ = false;
};

// Seven-segment digits on consecutive ports. Built with the config's count; a state with
// fewer digits (the trainer's four of six) hides the rest.
class DigitsBoard : public BoardWidget {
    Q_OBJECT
public:
    explicit DigitsBoard(const bench::BoardConfig& config, QWidget* parent = nullptr);
    void Show(const bench::BoardState& state, std::uint64_t now) override;
    SevenSegmentDigit* Digit(int position) const { return digits_[static_cast<std::size_t>(position - 1)]; }  // from 1

private:
    std::vector<SevenSegmentDigit*> digits_;
};

// The trainer's interrupt panel: a button for each line (TRAP, RST 7.5, 6.5, 5.5) with its
// pending lamp and mask, the enable flag and SOD, shown from the state's interrupt system.
class InterruptBoard : public BoardWidget {
    Q_OBJECT
public:
    explicit InterruptBoard(QWidget* parent = nullptr);
    void Show(const bench::BoardState& state, std::uint64_t now) override;
    QPushButton* Button(InterruptLine line) const { return buttons_[static_cast<std::size_t>(line)]; }
    LampWidget* EnableLamp() const { return ie_; }
    LampWidget* MaskLamp(InterruptLine line) const { return masks_[static_cast<std::size_t>(line)]; }
    LampWidget* PendingLamp(InterruptLine line) const { return pending_[static_cast<std::size_t>(line)]; }

signals:
    void Pressed(InterruptLine line);

private:
    std::array<QPushButton*, 4> buttons_{};
    LampWidget* ie_ = nullptr;
    std::array<LampWidget*, 4> masks_{};  // TRAP has none: [0] stays null
    std::array<LampWidget*, 4> pending_{};
    LampWidget* sod_ = nullptr;
};

// The board widget for a board of the bench.
BoardWidget* MakeBoardWidget(const bench::BoardConfig& config, QWidget* parent);

}  // namespace tarnek
