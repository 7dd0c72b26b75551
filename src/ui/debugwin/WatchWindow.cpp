// SPDX-License-Identifier: MIT
#include "ui/debugwin/WatchWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <mutex>

#include "program/ProgramRecords.h"

#include "debugwin/DebugViewState.h"
#include "history/Changes.h"
#include "machine/MachineLock.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/shell/PadOrDebugWindows.h"

namespace tarnek {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

const char* const kColumnTitles[] = {"Name", "Hex", "Decimal", "Signed", "Binary", "ASCII"};
constexpr int kColumns = 1 + kWatchColumnCount;

WatchColumn ColumnOf(int tableColumn) { return static_cast<WatchColumn>(tableColumn - 1); }

}  // namespace

// ---------------------------------------------------------------- the window

WatchDialog::WatchDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("WatchWindow", "Watch"));
    setObjectName(QStringLiteral("WatchWindow"));
    setAccessibleName(QStringLiteral("Watch"));
    setFont(DebugWindowFont());
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("WatchTable"));
    table_->setAccessibleName(QStringLiteral("Watched values"));
    table_->setAccessibleDescription(
        QStringLiteral("One row a watched byte or register: its name, then its value in hex, decimal, signed, "
                       "binary and ASCII. Edit a value to write it."));
    QStringList captions;
    for (const char* title : kColumnTitles) captions << QString::fromLatin1(title);
    table_->setHorizontalHeaderLabels(captions);
    table_->verticalHeader()->setVisible(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(QCoreApplication::translate("WatchWindow", "&Add..."), this);
    add_->setObjectName(QStringLiteral("WatchAdd"));
    remove_ = new QPushButton(QCoreApplication::translate("WatchWindow", "&Remove"), this);
    remove_->setObjectName(QStringLiteral("WatchRemove"));
    for (QPushButton* button : {add_, remove_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

WatchAddDialog::WatchAddDialog(const std::vector<std::string>& offered, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("WatchWindow", "Add Watch"));
    setObjectName(QStringLiteral("WatchAddDialog"));
    setAccessibleName(QStringLiteral("Add Watch"));
    setProperty("templateId", kWatchAddDialogId);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QCoreApplication::translate("WatchWindow", "&Label, register or address (hex):"), this);
    layout->addWidget(label);
    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("WatchName"));
    name_->setAccessibleName(QStringLiteral("Label, register or address"));
    name_->setEditable(true);
    name_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& name : offered) name_->addItem(Q(name));
    name_->setCurrentIndex(offered.empty() ? -1 : 0);
    label->setBuddy(name_);
    layout->addWidget(name_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

std::optional<WatchEntry> WatchAddDialog::Ask(QWidget* parent) {
    std::vector<std::string> offered;
    {
        std::lock_guard hold(MachineLock());
        offered = WatchOfferedNames(Listing());
    }
    QString typed;
    for (;;) {
        WatchAddDialog dialog(offered, parent);
        if (!typed.isNull()) dialog.NameBox()->setEditText(typed);
        if (platform::Modal().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
        typed = dialog.NameBox()->currentText();
        std::string error;
        std::optional<WatchEntry> entry;
        {
            std::lock_guard hold(MachineLock());
            entry = ParseWatchTarget(typed.toStdString(), Listing(), error);
        }
        if (entry) return entry;
        platform::MessageBoxWithDetail("Cannot watch this", error, parent);
    }
}

// ---------------------------------------------------------------- the window's life

WatchWindow::WatchWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent)
    : QObject(parent), view_(view), frame_(frame), screens_(screens) {
    platform::Commands().Register(
        cmd::kWatchWindow, view_, platform::RouteLevel::View, [this] { Toggle(); },
        [this](platform::CommandState& s) { s.checked = IsOpen(); });
}

WatchWindow::~WatchWindow() { Close(); }

void WatchWindow::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void WatchWindow::Open() {
    if (dialog_) return;
    auto* dialog = new WatchDialog(frame_);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setModal(false);
    connect(dialog->AddButton(), &QPushButton::clicked, this, &WatchWindow::OnAdd);
    connect(dialog->RemoveButton(), &QPushButton::clicked, this, &WatchWindow::OnRemove);
    connect(dialog->Table(), &QTableWidget::itemChanged, this, &WatchWindow::OnItemChanged);
    connect(dialog, &QDialog::finished, this, [this] {
        Close();
        platform::Commands().UpdatePass();
    });
    dialog_ = dialog;
    dialog->resize(platform::Zoomed(420), platform::Zoomed(220));
    Refresh();
    platform::PlaceApart(dialog);
    platform::KeepAboveOwner(dialog);
    dialog->show();
    if (DebugView().padVisible) screens_.HidePad();
}

void WatchWindow::Close() {
    if (!dialog_) return;
    WatchDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialog->disconnect(this);
    dialog->Table()->disconnect(this);
    dialog->hide();
    dialog->deleteLater();
}

void WatchWindow::AddEntry(const WatchEntry& entry) {
    for (const WatchEntry& e : entries_)
        if (e.isRegister == entry.isRegister && (e.isRegister ? e.reg == entry.reg : e.address == entry.address))
            return;
    entries_.push_back(entry);
    Refresh();
}

void WatchWindow::RemoveEntry(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    entries_.erase(entries_.begin() + row);
    Refresh();
}

void WatchWindow::OnAdd() {
    if (const std::optional<WatchEntry> entry = WatchAddDialog::Ask(dialog_ ? static_cast<QWidget*>(dialog_) : view_))
        AddEntry(*entry);
}

void WatchWindow::OnRemove() {
    if (!dialog_) return;
    RemoveEntry(dialog_->Table()->currentRow());
}

void WatchWindow::Refresh() {
    if (!dialog_) return;
    std::vector<WatchRowTexts> rows;
    {
        std::lock_guard hold(MachineLock());
        const ChangeRecord& changes = Changes().Last();
        for (const WatchEntry& entry : entries_) rows.push_back(WatchTexts(Machine(), entry, changes));
    }
    QTableWidget* table = dialog_->Table();
    filling_ = true;
    table->setRowCount(static_cast<int>(rows.size()));
    const QColor changedColour = ChangedValueColour(table->palette());
    const QColor plain = table->palette().color(QPalette::Text);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const WatchRowTexts& row = rows[static_cast<std::size_t>(r)];
        const std::string* texts[] = {&row.name, &row.hex, &row.decimal, &row.signedValue, &row.binary, &row.ascii};
        for (int c = 0; c < kColumns; ++c) {
            QTableWidgetItem* item = table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                table->setItem(r, c, item);
            }
            const QString text = Q(*texts[c]);
            if (item->text() != text) item->setText(text);
            QFont font = table->font();
            font.setBold(row.changed && c > 0);
            item->setFont(font);
            item->setForeground(row.changed && c > 0 ? changedColour : plain);
            // The colour and the bold face are not heard.
            const QString spoken =
                c == 0 ? text
                       : QStringLiteral("%1 %2%3").arg(QString::fromLatin1(kColumnTitles[c]), text,
                                                       row.changed ? QStringLiteral(" changed") : QString());
            item->setData(Qt::AccessibleTextRole, spoken);
        }
    }
    table->resizeColumnsToContents();
    filling_ = false;
    dialog_->RemoveButton()->setEnabled(!entries_.empty());
}

void WatchWindow::OnItemChanged(QTableWidgetItem* item) {
    if (filling_ || !item || item->column() == 0) return;
    const int row = item->row();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    const WatchEntry entry = entries_[static_cast<std::size_t>(row)];
    if (RunThread().Running()) {
        // A write under a run would race the program for the value and end Step Back mid-run.
        Refresh();
        platform::MessageBox(QStringLiteral("Pause the run to change a watched value."), platform::Buttons::Ok,
                             dialog_);
        return;
    }
    std::string error;
    const std::optional<std::uint16_t> value =
        ParseWatchValue(ColumnOf(item->column()), item->text().toStdString(), WatchBits(entry), error);
    if (!value) {
        // The old value comes back first: the window never shows what the machine does not hold.
        Refresh();
        platform::MessageBoxWithDetail("Cannot write " + entry.name, error, dialog_);
        return;
    }
    {
        std::lock_guard hold(MachineLock());
        WriteWatchValue(Machine(), entry, *value);
    }
    Refresh();
    emit Modified();
}

}  // namespace tarnek
