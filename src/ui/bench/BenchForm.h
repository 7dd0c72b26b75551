// SPDX-License-Identifier: MIT
// The bench window's form: the chips and boards of the bench listed, one taken out with
// Remove, and a chip (type, I/O or memory address, clock, OUT and GATE wiring of each
// counter, the 8255's INTR lines) or a board (type, the port it sits on, an ADC's lines)
// added from fields. The form only gathers the values in the bench file's own keys: the
// window writes them into the bench text and the bench reader takes or refuses them, so a
// value is refused here exactly as in a file, every problem at once, each at its field.
#pragma once

#include <QWidget>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchConfig.h"
#include "bench/BenchEdit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarnek {

class BenchForm : public QWidget {
    Q_OBJECT
public:
    enum class Part { Chip, Board };

    explicit BenchForm(QWidget* parent = nullptr);

    // The chips and boards of the bench being edited; null when its text is refused.
    void ShowParts(const bench::BenchConfig* config);
    // The values of the chip or board being added, as the bench file's keys; empty fields
    // and unwired lines are left out (their defaults hold).
    std::vector<bench::BenchField> Fields(Part part) const;
    // Names each field by its key's problem (for screen readers and the tooltip) and moves
    // the focus to the first; the other fields are cleared of old problems.
    void MarkProblems(Part part, const std::map<std::string, std::string>& reasons);
    void ClearProblems();

    QListWidget* Parts() const { return parts_; }
    QComboBox* ChipType() const { return chipType_; }
    QComboBox* AddressKind() const { return addressKind_; }
    QLineEdit* Address() const { return address_; }
    QComboBox* Clock() const { return clock_; }
    QComboBox* Out(int counter) const { return outs_[static_cast<std::size_t>(counter)]; }
    QComboBox* Gate(int counter) const { return gates_[static_cast<std::size_t>(counter)]; }
    QComboBox* Intr(int port) const { return intrs_[static_cast<std::size_t>(port)]; }
    QComboBox* BoardType() const { return boardType_; }
    QComboBox* On() const { return on_; }
    QLineEdit* Start() const { return start_; }
    QLineEdit* Eoc() const { return eoc_; }
    QPushButton* AddChipButton() const { return addChip_; }
    QPushButton* AddBoardButton() const { return addBoard_; }
    QPushButton* RemoveButton() const { return remove_; }

signals:
    void AddAsked(BenchForm::Part part);
    // The `index`-th chip or board of the bench, in the order of its file.
    void RemoveAsked(BenchForm::Part part, std::size_t index);

private:
    void FollowChipType();
    void FollowBoardType();
    QWidget* FieldOf(Part part, const std::string& key) const;

    QListWidget* parts_ = nullptr;
    QPushButton* remove_ = nullptr;
    QComboBox* chipType_ = nullptr;
    QComboBox* addressKind_ = nullptr;
    QLineEdit* address_ = nullptr;
    QComboBox* clock_ = nullptr;
    std::array<QComboBox*, 3> outs_{};
    std::array<QComboBox*, 3> gates_{};
    std::array<QComboBox*, 2> intrs_{};
    QPushButton* addChip_ = nullptr;
    QComboBox* boardType_ = nullptr;
    QComboBox* on_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* eoc_ = nullptr;
    QPushButton* addBoard_ = nullptr;
    std::map<QWidget*, QString> names_;  // each field's own accessible name, before a problem
};

}  // namespace tarnek
