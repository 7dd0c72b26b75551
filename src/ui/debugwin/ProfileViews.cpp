// SPDX-License-Identifier: MIT
#include "ui/debugwin/ProfileViews.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <mutex>

#include "debugwin/CallStackText.h"
#include "history/ExecutionHistory.h"
#include "machine/MachineLock.h"
#include "profile/ExecutionProfile.h"
#include "program/ProgramRecords.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/ModalRunner.h"

namespace tarnek {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The call list's room under the dump, in dialog units.
constexpr int kCallsHeight = 84;

}  // namespace

// The view going away stops its counting, as a closed program counts nothing.
CallStackPanel::~CallStackPanel() {
    if (shown_) SetProfiling(ProfileUse::CallStackView, false);
}

void CallStackPanel::Attach(QDialog* stackWindow) {
    window_ = stackWindow;
    templateSize_ = stackWindow->size();
    const QSize base = platform::DialogBaseUnits(stackWindow->font());
    button_ = new QPushButton(QCoreApplication::translate("ProfileViews", "&Calls"), stackWindow);
    button_->setObjectName(QStringLiteral("StackCallsButton"));
    button_->setCheckable(true);
    button_->setAutoDefault(false);
    button_->setToolTip(QCoreApplication::translate(
        "ProfileViews", "The return addresses of the calls the run is in, and the PUSHed data apart"));
    button_->setGeometry(platform::DialogUnitsToPixels(QRect(175, 4, 44, 14), base));
    button_->show();
    list_ = new QListWidget(stackWindow);
    list_->setObjectName(QStringLiteral("StackCalls"));
    list_->setAccessibleName(QStringLiteral("Call stack"));
    list_->setAccessibleDescription(
        QStringLiteral("Return addresses pushed by CALL, RST and interrupts, newest first; then the PUSHed data"));
    list_->setGeometry(platform::DialogUnitsToPixels(QRect(4, 125, 215, kCallsHeight - 4), base));
    connect(button_, &QPushButton::toggled, this, [this](bool on) { SetShown(on); });
    button_->setChecked(shown_);
    Lay();
}

void CallStackPanel::SetShown(bool shown) {
    if (shown != shown_) {
        shown_ = shown;
        SetProfiling(ProfileUse::CallStackView, shown);
    }
    if (button_ && button_->isChecked() != shown) button_->setChecked(shown);
    Lay();
    Refresh();
}

void CallStackPanel::Lay() {
    if (!window_ || !list_) return;
    const QSize base = platform::DialogBaseUnits(window_->font());
    const int extra = platform::DialogUnitsToPixels(QRect(0, 0, 0, kCallsHeight), base).height();
    list_->setVisible(shown_);
    const QSize wanted = templateSize_ + QSize(0, shown_ ? extra : 0);
    window_->setMinimumSize(wanted);
    window_->setMaximumSize(wanted);
    window_->resize(wanted);
}

void CallStackPanel::Refresh() {
    if (!list_ || !shown_) return;
    CallStackRows rows;
    {
        std::lock_guard hold(MachineLock());
        rows = CallStackView(Machine(), RunProfile().Calls(), Listing(), DebugView().stackStart);
    }
    QStringList texts;
    texts << QStringLiteral("Calls, newest first:");
    if (rows.calls.empty()) texts << QStringLiteral("  (none)");
    for (const std::string& row : rows.calls) texts << QStringLiteral("  ") + Q(row);
    texts << QStringLiteral("PUSHed data:");
    if (rows.data.empty()) texts << QStringLiteral("  (none)");
    for (const std::string& row : rows.data) texts << QStringLiteral("  ") + Q(row);
    bool same = list_->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i) same = list_->item(i)->text() == texts[i];
    if (same) return;
    list_->clear();
    list_->addItems(texts);
}

// ---------------------------------------------------------------- the summary

QStringList ProfileSummaryLines() {
    std::lock_guard hold(MachineLock());
    const ProfileSummary s = RunProfile().Summary(Listing());
    QStringList lines;
    lines << QStringLiteral("Instructions run: %1").arg(s.instructions) << QStringLiteral("T-states: %1").arg(s.tStates)
          << QStringLiteral("Time at 3.072 MHz: %1 \u00b5s").arg(s.microseconds, 0, 'f', 1)
          << QStringLiteral("Code bytes: %1").arg(s.codeBytes) << QStringLiteral("Data bytes: %1").arg(s.dataBytes)
          << QStringLiteral("Deepest stack: %1 bytes").arg(s.deepestStack)
          << QStringLiteral("Registers used: %1")
                 .arg(s.registersUsed ? Q(RegisterNames(s.registersUsed)) : QStringLiteral("none"))
          << QStringLiteral("Interrupts taken: %1").arg(s.interrupts);
    return lines;
}

ProfileSummaryDialog::ProfileSummaryDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("ProfileViews", "Profile Summary"));
    setObjectName(QStringLiteral("ProfileSummaryDialog"));
    setAccessibleName(QStringLiteral("Profile Summary"));
    setProperty("templateId", kProfileSummaryDialogId);
    setFont(DebugWindowFont());
    auto* layout = new QVBoxLayout(this);
    lines_ = new QListWidget(this);
    lines_->setObjectName(QStringLiteral("ProfileSummaryLines"));
    lines_->setAccessibleName(QStringLiteral("Profile summary"));
    lines_->addItems(ProfileSummaryLines());
    layout->addWidget(lines_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
    resize(sizeHint().expandedTo(QSize(320, 240)));
}

void ProfileSummaryDialog::Show(QWidget* parent) {
    const bool wasCounting = ProfilingOn();
    // From now on the runs are counted; the first look says so, as nothing ran counted yet.
    SetProfiling(ProfileUse::Summary, true);
    ProfileSummaryDialog dialog(parent);
    if (!wasCounting) dialog.Lines()->addItem(QStringLiteral("Counting starts now: run the program, then look again."));
    platform::Modal().RunDialog(dialog);
}

std::string LineCostText(std::uint16_t address) {
    std::lock_guard hold(MachineLock());
    const LineCost& cost = RunProfile().CostAt(address);
    if (cost.count == 0) return {};
    return std::to_string(cost.count) + "x " + std::to_string(cost.tStates) + "T";
}

}  // namespace tarnek
