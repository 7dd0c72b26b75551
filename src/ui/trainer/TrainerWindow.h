// SPDX-License-Identifier: MIT
// The trainer window (View > Trainer): interrupt buttons with the interrupt system shown
// live, eight LEDs on an output port, eight toggle switches on an input port and a row of
// seven-segment digits on consecutive output ports. The LEDs, switches and digits are the
// lab bench's boards (ui/bench/BoardWidgets.h) on the ports chosen here, and so is the
// interrupt panel. Opened and closed like a debug window,
// never on screen with the Mnemonic Pad; refreshed by the refresh pass.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>

#include "trainer/TrainerModel.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tarnek {

class DigitsBoard;
class InterruptBoard;
class LedBoard;
class PadOrDebugWindows;
class SwitchBoard;

// A round lamp: an LED of the port, or one bit of the interrupt system.
class LampWidget : public QWidget {
    Q_OBJECT
public:
    LampWidget(QString caption, QColor color, QWidget* parent = nullptr);
    void SetOn(bool on);
    bool IsOn() const { return on_; }
    // The screen-reader name for each state.
    void SetNames(QString onName, QString offName);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void UpdateName();
    QString caption_;
    QColor color_;
    QString onName_, offName_;
    bool on_ = false;
};

// A toggle switch: up and lit is 1.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(int bit, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void UpdateName();
    int bit_;
};

// One seven-segment digit, drawn from its lit segments.
class SevenSegmentDigit : public QWidget {
    Q_OBJECT
public:
    SevenSegmentDigit(int position, QWidget* parent = nullptr);
    void SetSegments(std::uint8_t lit);
    std::uint8_t Segments() const { return lit_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int position_;
    std::uint8_t lit_ = 0;
};

class TrainerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TrainerDialog(QWidget* parent);

    void Show(const TrainerReading& reading, const TrainerPorts& ports);

    QPushButton* InterruptButton(InterruptLine line) const;
    LampWidget* Led(int bit) const { return leds_[bit]; }
    ToggleSwitch* Switch(int bit) const { return switches_[bit]; }
    SevenSegmentDigit* Digit(int position) const { return digits_[position - 1]; }  // from 1
    QSpinBox* LedPortBox() const { return ledPort_; }
    QSpinBox* SwitchPortBox() const { return switchPort_; }
    QSpinBox* DigitPortBox() const { return digitPort_; }
    QComboBox* DigitCountBox() const { return digitCount_; }
    QRadioButton* CommonAnodeButton() const { return anode_; }
    QRadioButton* CommonCathodeButton() const { return cathode_; }
    LampWidget* EnableLamp() const;
    LampWidget* MaskLamp(InterruptLine line) const;
    LampWidget* PendingLamp(InterruptLine line) const;

    std::uint8_t SwitchValue() const;
    void SetPorts(const TrainerPorts& ports);
    LedBoard* LedsBoard() const { return ledBoard_; }
    SwitchBoard* SwitchesBoard() const { return switchBoard_; }
    DigitsBoard* DisplayBoard() const { return digitBoard_; }

signals:
    void InterruptPressed(InterruptLine line);
    void SwitchesChanged(std::uint8_t value);
    void PortsChanged(const TrainerPorts& ports);

private:
    TrainerPorts PortsFromFields() const;

    InterruptBoard* interrupts_ = nullptr;
    std::array<LampWidget*, 8> leds_{};
    std::array<ToggleSwitch*, 8> switches_{};
    std::array<SevenSegmentDigit*, kMaxDigits> digits_{};
    LedBoard* ledBoard_ = nullptr;
    SwitchBoard* switchBoard_ = nullptr;
    DigitsBoard* digitBoard_ = nullptr;
    QSpinBox* ledPort_ = nullptr;
    QSpinBox* switchPort_ = nullptr;
    QSpinBox* digitPort_ = nullptr;
    QComboBox* digitCount_ = nullptr;
    QRadioButton* cathode_ = nullptr;
    QRadioButton* anode_ = nullptr;
    bool settingPorts_ = false;
};

// The window of one listing view, its View > Trainer command and the devices' link to the
// machine. Interrupts are raised and the switch port driven under the machine lock.
class TrainerWindow : public QObject {
    Q_OBJECT
public:
    // `view` owns the View > Trainer command, `frame` the window; `screens` takes the pad
    // away when the window opens, as for every debug window.
    TrainerWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent);
    ~TrainerWindow() override;

    bool IsOpen() const { return dialog_ != nullptr; }
    TrainerDialog* Dialog() const { return dialog_; }
    const TrainerPorts& Ports() const { return ports_; }

    void Toggle();
    void Open();
    void Close();
    // Reads the machine and shows it; drives the switch port. Part of the refresh pass.
    void Refresh();

private:
    void Raise(InterruptLine line);
    void SwitchesChanged(std::uint8_t value);
    void PortsChanged(const TrainerPorts& ports);

    QWidget* view_;
    QWidget* frame_;
    PadOrDebugWindows& screens_;
    QPointer<TrainerDialog> dialog_;
    // Where it was when last closed: it opens there again (a place is looked for once).
    std::optional<QPoint> lastPlace_;
    TrainerPorts ports_;
    std::uint8_t switches_ = 0;
};

// The port settings as the profile remembers them.
TrainerPorts LoadTrainerPorts();
void SaveTrainerPorts(const TrainerPorts& ports);

}  // namespace tarnek
