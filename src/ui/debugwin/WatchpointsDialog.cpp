// SPDX-License-Identifier: MIT
#include "ui/debugwin/WatchpointsDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cctype>
#include <mutex>
#include <string>

#include "debug/DebugSession.h"
#include "machine/MachineLock.h"
#include "machine/NumberText.h"
#include "program/ProgramRecords.h"
#include "ui/platform/Zoom.h"

namespace tarnek {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool SameTarget(const Watchpoint& a, const Watchpoint& b) {
    return a.space == b.space && a.address == b.address && (a.space == WatchSpace::Port || a.length == b.length);
}

// "port 01=r" and "p 01" are ports, anything else a memory range.
WatchParse ParseTyped(const std::string& typed) {
    std::size_t i = 0;
    while (i < typed.size() && std::isspace(static_cast<unsigned char>(typed[i]))) ++i;
    std::string word;
    std::size_t j = i;
    while (j < typed.size() && std::isalpha(static_cast<unsigned char>(typed[j])))
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(typed[j++])));
    if ((word == "port" || word == "p") && j < typed.size() && typed[j] == ' ') {
        while (j < typed.size() && typed[j] == ' ') ++j;
        return ParsePortWatch(typed.substr(j));
    }
    return ParseMemoryWatch(typed);
}

}  // namespace

void SetWatchpoint(const Watchpoint& watch) {
    std::lock_guard hold(MachineLock());
    DebugSession& session = Debugging();
    const std::vector<Watchpoint>& all = session.Watchpoints();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!SameTarget(all[i], watch)) continue;
        // Set again from a menu: the access asked for now, in a fresh place at the end.
        session.RemoveWatchpoint(i);
        break;
    }
    session.AddWatchpoint(watch);
}

std::optional<Watchpoint> ShowDumpWatchMenu(QWidget* parent, const QPoint& globalPos, bool port,
                                            std::uint16_t address) {
    QMenu menu(parent);
    menu.setObjectName(port ? QStringLiteral("IoDumpContextMenu") : QStringLiteral("MemoryDumpContextMenu"));
    // The cell the menu acts on, for the eye and for a screen reader alike.
    QAction* title = menu.addAction(port ? QStringLiteral("Port %1").arg(Q(FormatHex(address, 2)))
                                         : QStringLiteral("Memory %1").arg(Q(FormatHex(address, 4))));
    title->setEnabled(false);
    menu.addSeparator();
    QAction* writes = menu.addAction(port ? QStringLiteral("Watch Port &Writes") : QStringLiteral("Watch &Writes"));
    QAction* reads =
        menu.addAction(port ? QStringLiteral("Watch Port &Reads") : QStringLiteral("Watch &Reads and Writes"));
    QAction* chosen = menu.exec(globalPos);
    if (!chosen || (chosen != writes && chosen != reads)) return std::nullopt;
    Watchpoint watch;
    watch.space = port ? WatchSpace::Port : WatchSpace::Memory;
    watch.address = address;
    watch.length = 1;
    if (chosen == writes) {
        watch.access = kWatchWrite;
    } else {
        watch.access = port ? kWatchRead : static_cast<std::uint8_t>(kWatchRead | kWatchWrite);
    }
    SetWatchpoint(watch);
    return watch;
}

WatchpointsDialog::WatchpointsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("WatchpointsDialog", "Watchpoints"));
    setObjectName(QStringLiteral("WatchpointsDialog"));
    setAccessibleName(QStringLiteral("Watchpoints"));
    setProperty("templateId", kWatchpointsDialogId);
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("WatchpointList"));
    list_->setAccessibleName(QStringLiteral("Watchpoints"));
    list_->setAccessibleDescription(QStringLiteral("Each watchpoint with a check box: checked stops a run"));
    layout->addWidget(list_, 1);
    auto* label = new QLabel(
        QCoreApplication::translate("WatchpointsDialog", "&New: address[:length][=w|r|rw] or port NN[=w|r], in hex"),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("WatchpointField"));
    field_->setAccessibleName(QStringLiteral("New watchpoint"));
    field_->setPlaceholderText(QStringLiteral("6010:4=rw"));
    label->setBuddy(field_);
    add_ = new QPushButton(QCoreApplication::translate("WatchpointsDialog", "&Add"), this);
    add_->setObjectName(QStringLiteral("WatchpointAdd"));
    remove_ = new QPushButton(QCoreApplication::translate("WatchpointsDialog", "&Remove"), this);
    remove_->setObjectName(QStringLiteral("WatchpointRemove"));
    row->addWidget(field_, 1);
    row->addWidget(add_);
    row->addWidget(remove_);
    layout->addLayout(row);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("WatchpointError"));
    error_->setAccessibleName(QStringLiteral("Error"));
    error_->setWordWrap(true);
    layout->addWidget(error_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    add_->setDefault(true);
    setMinimumWidth(platform::Zoomed(400));
    connect(add_, &QPushButton::clicked, this, [this] { AddTyped(); });
    connect(remove_, &QPushButton::clicked, this, [this] { RemoveCurrent(); });
    connect(list_, &QListWidget::itemChanged, this, [this] { OnItemChanged(); });
    Reload();
}

void WatchpointsDialog::Reload() {
    std::vector<Watchpoint> all;
    {
        std::lock_guard hold(MachineLock());
        all = Debugging().Watchpoints();
    }
    filling_ = true;
    const int current = list_->currentRow();
    list_->clear();
    for (const Watchpoint& watch : all) {
        auto* item = new QListWidgetItem(Q(DescribeWatchpoint(watch)), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(watch.enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (list_->count() > 0) list_->setCurrentRow(std::clamp(current, 0, list_->count() - 1));
    filling_ = false;
    remove_->setEnabled(list_->count() > 0);
}

bool WatchpointsDialog::AddTyped() {
    const WatchParse parsed = ParseTyped(field_->text().toStdString());
    if (!parsed.error.empty()) {
        error_->setText(Q(parsed.error));
        field_->setFocus();
        return false;
    }
    error_->clear();
    SetWatchpoint(parsed.watch);
    field_->clear();
    Reload();
    list_->setCurrentRow(list_->count() - 1);
    return true;
}

void WatchpointsDialog::RemoveCurrent() {
    const int row = list_->currentRow();
    if (row < 0) return;
    {
        std::lock_guard hold(MachineLock());
        Debugging().RemoveWatchpoint(static_cast<std::size_t>(row));
    }
    Reload();
}

void WatchpointsDialog::OnItemChanged() {
    if (filling_) return;
    {
        std::lock_guard hold(MachineLock());
        for (int row = 0; row < list_->count(); ++row)
            Debugging().EnableWatchpoint(static_cast<std::size_t>(row), list_->item(row)->checkState() == Qt::Checked);
    }
}

}  // namespace tarnek
