// SPDX-License-Identifier: MIT
#include "ui/bench/BenchForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnek {
namespace {

constexpr int kPartRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

const char* const kLines[] = {"TRAP", "RST7.5", "RST6.5", "RST5.5"};
const char* const kNotWired = "not wired";
const char* const kBoardTypes[] = {"leds", "switches", "traffic-light", "stepper",
                                   "dac",  "adc",      "seven-segment", "logic"};

QComboBox* LineChoice(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItem(QString::fromLatin1(kNotWired));
    for (const char* line : kLines) box->addItem(QString::fromLatin1(line));
    return box;
}

QString Trimmed(const QString& text) { return text.trimmed(); }

// An editable combo box's text field is a control of its own for a screen reader: it gets the
// box's name and problem too.
void Describe(QWidget* w, const QString& name, const QString& description) {
    w->setAccessibleName(name);
    w->setAccessibleDescription(description);
    w->setToolTip(description);
    if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit()) {
        box->lineEdit()->setAccessibleName(name);
        box->lineEdit()->setAccessibleDescription(description);
    }
}

}  // namespace

BenchForm::BenchForm(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Every field is named for screen readers by what it sets; the label beside it says the same.
    auto named = [this](QWidget* w, const QString& name) {
        Describe(w, name, {});
        names_[w] = name;
    };
    auto label = [](const QString& text, QWidget* buddy, QWidget* owner) {
        auto* l = new QLabel(text, owner);
        l->setBuddy(buddy);
        return l;
    };

    // What is on the bench, and Remove.
    auto* onBench = new QHBoxLayout;
    parts_ = new QListWidget(this);
    named(parts_, QStringLiteral("chips and boards on the bench"));
    parts_->setMaximumHeight(fontMetrics().lineSpacing() * 4 + 8);
    onBench->addWidget(parts_, 1);
    remove_ = new QPushButton(QCoreApplication::translate("BenchForm", "Re&move"), this);
    remove_->setAutoDefault(false);
    named(remove_, QStringLiteral("Remove the chosen chip or board"));
    remove_->setEnabled(false);
    onBench->addWidget(remove_, 0, Qt::AlignTop);
    column->addLayout(onBench);
    connect(parts_, &QListWidget::currentRowChanged, this, [this](int row) { remove_->setEnabled(row >= 0); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        const QListWidgetItem* item = parts_->currentItem();
        if (!item) return;
        emit RemoveAsked(item->data(kPartRole).toInt() == 0 ? Part::Chip : Part::Board,
                         static_cast<std::size_t>(item->data(kIndexRole).toULongLong()));
    });

    // A chip.
    auto* chipBox = new QGroupBox(QCoreApplication::translate("BenchForm", "Add a chip"), this);
    auto* chip = new QGridLayout(chipBox);
    chipType_ = new QComboBox(chipBox);
    chipType_->addItems({QStringLiteral("8255"), QStringLiteral("8253"), QStringLiteral("8254")});
    named(chipType_, QStringLiteral("new chip type"));
    addressKind_ = new QComboBox(chipBox);
    addressKind_->addItems({QStringLiteral("I/O port"), QStringLiteral("memory")});
    named(addressKind_, QStringLiteral("new chip address space"));
    address_ = new QLineEdit(chipBox);
    address_->setPlaceholderText(QStringLiteral("80 or E000"));
    named(address_, QStringLiteral("new chip base address, hexadecimal"));
    clock_ = new QComboBox(chipBox);
    clock_->setEditable(true);
    clock_->addItems({QStringLiteral("cpu/2"), QStringLiteral("cpu"), QStringLiteral("1536000")});
    named(clock_, QStringLiteral("new timer clock: cpu, cpu/2 or a frequency in hertz"));
    chip->addWidget(label(QStringLiteral("T&ype:"), chipType_, chipBox), 0, 0);
    chip->addWidget(chipType_, 0, 1);
    chip->addWidget(label(QStringLiteral("A&ddress:"), address_, chipBox), 0, 2);
    auto* where = new QHBoxLayout;
    where->addWidget(addressKind_);
    where->addWidget(address_, 1);
    chip->addLayout(where, 0, 3);
    chip->addWidget(label(QStringLiteral("C&lock:"), clock_, chipBox), 1, 0);
    chip->addWidget(clock_, 1, 1);
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        outs_[i] = LineChoice(chipBox);
        named(outs_[i], QStringLiteral("new timer OUT%1 drives").arg(k));
        gates_[i] = new QComboBox(chipBox);
        gates_[i]->setEditable(true);
        gates_[i]->addItems({QStringLiteral("high"), QStringLiteral("low")});
        gates_[i]->lineEdit()->setPlaceholderText(QStringLiteral("high, low or 8255@80:C0"));
        named(gates_[i], QStringLiteral("new timer GATE%1 from: high, low or a port bit").arg(k));
        chip->addWidget(label(QStringLiteral("OUT%1 to:").arg(k), outs_[i], chipBox), 2 + k, 0);
        chip->addWidget(outs_[i], 2 + k, 1);
        chip->addWidget(label(QStringLiteral("GATE%1 from:").arg(k), gates_[i], chipBox), 2 + k, 2);
        chip->addWidget(gates_[i], 2 + k, 3);
    }
    for (int k = 0; k < 2; ++k) {
        const auto i = static_cast<std::size_t>(k);
        intrs_[i] = LineChoice(chipBox);
        const QString port = k == 0 ? QStringLiteral("A") : QStringLiteral("B");
        named(intrs_[i], QStringLiteral("new 8255 INTR %1 drives").arg(port));
        chip->addWidget(label(QStringLiteral("INTR %1 to:").arg(port), intrs_[i], chipBox), 5, 2 * k);
        chip->addWidget(intrs_[i], 5, 2 * k + 1);
    }
    addChip_ = new QPushButton(QCoreApplication::translate("BenchForm", "Add &Chip"), chipBox);
    addChip_->setAutoDefault(false);
    named(addChip_, QStringLiteral("Add the chip to the bench"));
    chip->addWidget(addChip_, 6, 3, Qt::AlignRight);
    chip->setColumnStretch(3, 1);
    column->addWidget(chipBox);
    connect(chipType_, &QComboBox::currentIndexChanged, this, &BenchForm::FollowChipType);
    connect(addChip_, &QPushButton::clicked, this, [this] { emit AddAsked(Part::Chip); });

    // A board.
    auto* boardBox = new QGroupBox(QCoreApplication::translate("BenchForm", "Add a board"), this);
    auto* board = new QGridLayout(boardBox);
    boardType_ = new QComboBox(boardBox);
    for (const char* type : kBoardTypes) boardType_->addItem(QString::fromLatin1(type));
    named(boardType_, QStringLiteral("new board type"));
    on_ = new QComboBox(boardBox);
    on_->setEditable(true);
    on_->lineEdit()->setPlaceholderText(QStringLiteral("8255@80:A or port:01"));
    named(on_, QStringLiteral("new board on port: a chip port or a plain port"));
    start_ = new QLineEdit(boardBox);
    start_->setPlaceholderText(QStringLiteral("8255@80:C7"));
    named(start_, QStringLiteral("new ADC start line, a port bit"));
    eoc_ = new QLineEdit(boardBox);
    eoc_->setPlaceholderText(QStringLiteral("8255@80:C0"));
    named(eoc_, QStringLiteral("new ADC end-of-conversion line, a port bit"));
    board->addWidget(label(QStringLiteral("Ty&pe:"), boardType_, boardBox), 0, 0);
    board->addWidget(boardType_, 0, 1);
    board->addWidget(label(QStringLiteral("O&n:"), on_, boardBox), 0, 2);
    board->addWidget(on_, 0, 3);
    board->addWidget(label(QStringLiteral("ADC start:"), start_, boardBox), 1, 0);
    board->addWidget(start_, 1, 1);
    board->addWidget(label(QStringLiteral("ADC EOC:"), eoc_, boardBox), 1, 2);
    board->addWidget(eoc_, 1, 3);
    addBoard_ = new QPushButton(QCoreApplication::translate("BenchForm", "Add &Board"), boardBox);
    addBoard_->setAutoDefault(false);
    named(addBoard_, QStringLiteral("Add the board to the bench"));
    board->addWidget(addBoard_, 2, 3, Qt::AlignRight);
    board->setColumnStretch(3, 1);
    column->addWidget(boardBox);
    column->addStretch(1);
    connect(boardType_, &QComboBox::currentIndexChanged, this, &BenchForm::FollowBoardType);
    connect(addBoard_, &QPushButton::clicked, this, [this] { emit AddAsked(Part::Board); });

    FollowChipType();
    FollowBoardType();
}

// A timer has a clock and counters to wire, an 8255 its two INTR lines.
void BenchForm::FollowChipType() {
    const bool timer = chipType_->currentIndex() != 0;
    clock_->setEnabled(timer);
    for (QComboBox* box : outs_) box->setEnabled(timer);
    for (QComboBox* box : gates_) box->setEnabled(timer);
    for (QComboBox* box : intrs_) box->setEnabled(!timer);
}

void BenchForm::FollowBoardType() {
    const bool adc = boardType_->currentText() == QStringLiteral("adc");
    start_->setEnabled(adc);
    eoc_->setEnabled(adc);
}

void BenchForm::ShowParts(const bench::BenchConfig* config) {
    parts_->clear();
    const QString typed = on_->currentText();
    on_->clear();
    if (!config) {
        parts_->addItem(QStringLiteral("(the bench text has problems: see Edit as Text)"));
        parts_->item(0)->setFlags(Qt::NoItemFlags);
    } else {
        for (std::size_t k = 0; k < config->chips.size(); ++k) {
            const bench::ChipConfig& chip = config->chips[k];
            auto* item = new QListWidgetItem(QStringLiteral("chip %1").arg(QString::fromStdString(chip.name)), parts_);
            item->setData(kPartRole, 0);
            item->setData(kIndexRole, QVariant::fromValue<qulonglong>(k));
            // The ports a board can sit on, offered as the board's choices.
            if (chip.type == bench::ChipType::Ppi8255) {
                for (const char* port : {"A", "B", "C", "C-upper", "C-lower"})
                    on_->addItem(QString::fromStdString(chip.name) + QLatin1Char(':') + QString::fromLatin1(port));
            }
        }
        for (std::size_t k = 0; k < config->boards.size(); ++k) {
            auto* item = new QListWidgetItem(
                QStringLiteral("board %1").arg(QString::fromStdString(config->boards[k].name)), parts_);
            item->setData(kPartRole, 1);
            item->setData(kIndexRole, QVariant::fromValue<qulonglong>(k));
        }
    }
    on_->setCurrentText(typed);
    remove_->setEnabled(false);
}

std::vector<bench::BenchField> BenchForm::Fields(Part part) const {
    std::vector<bench::BenchField> fields;
    auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) fields.push_back({key, value.toStdString()});
    };
    auto line = [&](const char* key, const QComboBox* box) {
        if (box->currentIndex() > 0) add(key, box->currentText());
    };
    if (part == Part::Chip) {
        add("type", chipType_->currentText());
        add(addressKind_->currentIndex() == 0 ? "io" : "mem", Trimmed(address_->text()));
        if (chipType_->currentIndex() != 0) {
            add("clock", Trimmed(clock_->currentText()));
            static const char* const outs[] = {"out0", "out1", "out2"};
            static const char* const gates[] = {"gate0", "gate1", "gate2"};
            for (std::size_t k = 0; k < 3; ++k) {
                line(outs[k], outs_[k]);
                const QString gate = Trimmed(gates_[k]->currentText());
                // High is what an unwired GATE reads: the file need not say it.
                if (gate != QStringLiteral("high")) add(gates[k], gate);
            }
        } else {
            line("intra", intrs_[0]);
            line("intrb", intrs_[1]);
        }
    } else {
        add("type", boardType_->currentText());
        add("on", Trimmed(on_->currentText()));
        if (boardType_->currentText() == QStringLiteral("adc")) {
            add("start", Trimmed(start_->text()));
            add("eoc", Trimmed(eoc_->text()));
        }
    }
    return fields;
}

QWidget* BenchForm::FieldOf(Part part, const std::string& key) const {
    if (part == Part::Board) {
        if (key == "type") return boardType_;
        if (key == "on") return on_;
        if (key == "start") return start_;
        if (key == "eoc") return eoc_;
        return nullptr;
    }
    if (key == "type") return chipType_;
    if (key == "io" || key == "mem") return address_;
    if (key == "clock") return clock_;
    if (key.size() == 4 && key.rfind("out", 0) == 0) return outs_[static_cast<std::size_t>(key[3] - '0') % 3];
    if (key.size() == 5 && key.rfind("gate", 0) == 0) return gates_[static_cast<std::size_t>(key[4] - '0') % 3];
    if (key == "intra") return intrs_[0];
    if (key == "intrb") return intrs_[1];
    return nullptr;
}

void BenchForm::ClearProblems() {
    for (const auto& [widget, name] : names_) Describe(widget, name, {});
}

void BenchForm::MarkProblems(Part part, const std::map<std::string, std::string>& reasons) {
    ClearProblems();
    QWidget* first = nullptr;
    for (const auto& [key, reason] : reasons) {
        QWidget* field = FieldOf(part, key);
        if (!field) continue;
        Describe(field, names_[field] + QStringLiteral(", refused"), QString::fromStdString(reason));
        if (!first) first = field;
    }
    if (first) first->setFocus(Qt::OtherFocusReason);
}

}  // namespace tarnek
