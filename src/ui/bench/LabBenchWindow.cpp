// SPDX-License-Identifier: MIT
#include "ui/bench/LabBenchWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <mutex>

#include "bench/BenchEdit.h"
#include "bench/BenchFile.h"
#include "debugwin/DebugViewState.h"
#include "execution/LabBench.h"
#include "execution/RunThread.h"
#include "history/Changes.h"
#include "listing/FileAccess.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "ui/bench/BoardWidgets.h"
#include "ui/platform/Commands.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/StringTable.h"
#include "ui/shell/PadOrDebugWindows.h"

namespace tarnek {
namespace {

constexpr std::size_t kMaxBenchText = std::size_t{1} << 20;  // as the bench reader's bound

QSettings Profile() {
    return QSettings(platform::ToQString(res::kSettingsOrganization), platform::ToQString(res::kSettingsApplication));
}

// What a new bench starts from: the interface every lab manual's 8255 experiment uses.
const char* const kStarterBench =
    "# A lab bench: chips at I/O addresses and the boards wired to their ports.\n"
    "# Apply puts it on the machine; Save Bench As... keeps it beside the program.\n"
    "[[chip]]\n"
    "type = \"8255\"    # \"8255\", \"8253\" or \"8254\"\n"
    "io = \"80\"        # I/O base address (hex), or mem = \"E000\"\n"
    "\n"
    "[[board]]\n"
    "type = \"leds\"    # traffic-light, stepper, leds, switches, dac, adc, seven-segment, logic\n"
    "on = \"8255@80:A\" # a chip port (A, B, C, C-upper, C-lower) or a plain port, \"port:01\"\n";

std::string BenchKey(const std::string& programPath) {
    // The profile's keys take no slashes as such; a path is one key under the group.
    QString key = QString::fromStdString(programPath);
    key.replace(QLatin1Char('\\'), QStringLiteral("%5C")).replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return "LabBench/" + key.toStdString();
}

}  // namespace

std::string RememberedBench(const std::string& programPath) {
    if (programPath.empty()) return {};
    return Profile().value(QString::fromStdString(BenchKey(programPath))).toString().toStdString();
}

void RememberBench(const std::string& programPath, const std::string& benchPath) {
    if (programPath.empty()) return;
    QSettings s = Profile();
    if (benchPath.empty()) {
        s.remove(QString::fromStdString(BenchKey(programPath)));
    } else {
        s.setValue(QString::fromStdString(BenchKey(programPath)), QString::fromStdString(benchPath));
    }
}

// ---------------------------------------------------------------- LabBenchDialog

LabBenchDialog::LabBenchDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("LabBenchWindow", "Lab Bench"));
    setObjectName(QStringLiteral("LabBench"));
    auto* column = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& text, auto signal) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, signal);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("&Open Bench..."), &LabBenchDialog::OpenAsked);
    button(QStringLiteral("&Save Bench As..."), &LabBenchDialog::SaveAsked);
    button(QStringLiteral("&Remove Bench"), &LabBenchDialog::RemoveAsked);
    // The wiring folds away while the boards are watched; a problem unfolds it.
    wiringButton_ = new QPushButton(QCoreApplication::translate("LabBenchWindow", "&Wiring"), this);
    wiringButton_->setCheckable(true);
    wiringButton_->setAutoDefault(false);
    buttons->addWidget(wiringButton_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    path_ = new QLabel(this);
    path_->setAccessibleName(QStringLiteral("bench file"));
    column->addWidget(path_);

    auto* wiring = new QGroupBox(QCoreApplication::translate("LabBenchWindow", "Chips, boards and wiring"), this);
    auto* wiringColumn = new QVBoxLayout(wiring);
    tabs_ = new QTabWidget(wiring);
    tabs_->setAccessibleName(QStringLiteral("bench wiring"));
    // The form first: chips and boards chosen from fields, as a student wires a kit.
    auto* formScroll = new QScrollArea(tabs_);
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    form_ = new BenchForm(formScroll);
    formScroll->setWidget(form_);
    tabs_->addTab(formScroll, QStringLiteral("C&hips and Boards"));
    // The same bench as the file's text, for what the form does not offer (switch settings,
    // strobes, digits, comments).
    auto* textPage = new QWidget(tabs_);
    auto* textColumn = new QVBoxLayout(textPage);
    text_ = new QPlainTextEdit(textPage);
    text_->setAccessibleName(QStringLiteral("bench text"));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setMinimumHeight(fontMetrics().lineSpacing() * 4);
    textColumn->addWidget(text_, 1);
    apply_ = new QPushButton(QCoreApplication::translate("LabBenchWindow", "&Apply"), textPage);
    apply_->setAutoDefault(false);
    apply_->setAccessibleName(QStringLiteral("Apply the bench text"));
    connect(apply_, &QPushButton::clicked, this, &LabBenchDialog::ApplyAsked);
    textColumn->addWidget(apply_, 0, Qt::AlignRight);
    tabs_->addTab(textPage, QStringLiteral("Edit as &Text"));
    wiringColumn->addWidget(tabs_, 1);
    problems_ = new QLabel(wiring);
    problems_->setWordWrap(true);
    problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problems_->setAccessibleName(QStringLiteral("bench problems"));
    wiringColumn->addWidget(problems_);
    // The wiring above, the boards below, the line between them the student's to move.
    split_ = new QSplitter(Qt::Vertical, this);
    split_->setChildrenCollapsible(false);
    split_->addWidget(wiring);
    wiring_ = wiring;
    connect(wiringButton_, &QPushButton::toggled, wiring, &QWidget::setVisible);
    wiringButton_->setChecked(true);
    connect(text_, &QPlainTextEdit::textChanged, this, &LabBenchDialog::ListParts);
    ListParts();

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    boardsArea_ = new QWidget(scroll);
    boardsLayout_ = new QVBoxLayout(boardsArea_);
    scroll->setWidget(boardsArea_);
    split_->addWidget(scroll);
    column->addWidget(split_, 1);
    auto* note = new QLabel(QStringLiteral("Step Back stops at the last instruction that reached the bench: "
                                           "the chips and boards cannot be put back."),
                            this);
    note->setWordWrap(true);
    column->addWidget(note);
    resize(520, 560);
}

void LabBenchDialog::FitWiring() {
    // The form whole where the window has room, the boards below it; no bench: little below.
    layout()->activate();  // the splitter's height for the window's size, shown or not yet
    const int total = split_->height();
    const int form = form_->sizeHint().height() + tabs_->tabBar()->sizeHint().height() +
                     problems_->sizeHint().height() + fontMetrics().lineSpacing() * 3;
    const int below = boards_.empty() ? fontMetrics().lineSpacing() * 3 : total / 3;
    const int wiring = std::max(total / 3, std::min(form, total - below));
    split_->setSizes({wiring, std::max(0, total - wiring)});
}

void LabBenchDialog::Rebuild(const std::vector<bench::BoardConfig>& boards, const QString& path, bool foldWiring) {
    path_->setText(path.isEmpty() ? QStringLiteral("No bench on the machine.") : path);
    // A bench opened is watched: the wiring folds away. One wired here stays in view.
    if (foldWiring) wiringButton_->setChecked(path.isEmpty());
    for (BoardWidget* widget : boards_) delete widget->parentWidget();
    boards_.clear();
    while (QLayoutItem* item = boardsLayout_->takeAt(0)) delete item;
    for (std::size_t k = 0; k < boards.size(); ++k) {
        auto* box = new QGroupBox(QString::fromStdString(boards[k].name), boardsArea_);
        auto* inside = new QVBoxLayout(box);
        BoardWidget* widget = MakeBoardWidget(boards[k], box);
        inside->addWidget(widget);
        if (auto* switches = qobject_cast<SwitchBoard*>(widget))
            connect(switches, &SwitchBoard::Changed, this, [this, k](std::uint8_t v) { emit SwitchesChanged(k, v); });
        if (auto* adc = qobject_cast<AdcBoard*>(widget))
            connect(adc, &AdcBoard::VoltsChanged, this, [this, k](double v) { emit VoltsChanged(k, v); });
        boardsLayout_->addWidget(box);
        boards_.push_back(widget);
    }
    boardsLayout_->addStretch(1);
}

void LabBenchDialog::Show(const std::vector<bench::BoardState>& boards, std::uint64_t now) {
    for (std::size_t k = 0; k < boards.size() && k < boards_.size(); ++k) boards_[k]->Show(boards[k], now);
}

// The form lists what the text holds, written or applied; text the reader refuses lists nothing.
void LabBenchDialog::ListParts() {
    const QString text = text_->toPlainText();
    if (static_cast<std::size_t>(text.size()) > kMaxBenchText) {
        form_->ShowParts(nullptr);
        return;
    }
    const auto parsed = bench::ParseBench(text.toStdString(), "bench");
    form_->ShowParts(std::get_if<bench::BenchConfig>(&parsed));
}

void LabBenchDialog::SetText(const QString& text) {
    if (text_->toPlainText() != text) text_->setPlainText(text);
}
QString LabBenchDialog::Text() const { return text_->toPlainText(); }
void LabBenchDialog::SetProblems(const QString& text) {
    problems_->setText(text);
    if (!text.isEmpty()) wiringButton_->setChecked(true);
}

// ---------------------------------------------------------------- LabBenchWindow

LabBenchWindow::LabBenchWindow(QWidget* view, QWidget* frame, PadOrDebugWindows& screens, QObject* parent)
    : QObject(parent), view_(view), frame_(frame), screens_(screens), text_(kStarterBench) {
    platform::Commands().Register(
        cmd::kLabBenchWindow, view_, platform::RouteLevel::View, [this] { Toggle(); },
        [this](platform::CommandState& s) { s.checked = IsOpen(); });
}

LabBenchWindow::~LabBenchWindow() { Close(); }

void LabBenchWindow::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void LabBenchWindow::Open() {
    if (dialog_) return;
    auto* dialog = new LabBenchDialog(frame_);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setModal(false);
    dialog->SetText(QString::fromStdString(text_));
    connect(dialog, &LabBenchDialog::OpenAsked, this, &LabBenchWindow::AskOpen);
    connect(dialog, &LabBenchDialog::SaveAsked, this, &LabBenchWindow::AskSave);
    connect(dialog, &LabBenchDialog::RemoveAsked, this, &LabBenchWindow::Remove);
    connect(dialog, &LabBenchDialog::ApplyAsked, this, [this] {
        const std::string path = LabBench().Get() ? LabBench().Path() : std::string();
        editing_ = true;
        Say(ApplyText(dialog_->Text().toStdString(), path));
        editing_ = false;
    });
    connect(dialog->Form(), &BenchForm::AddAsked, this, [this](BenchForm::Part part) { AddFromForm(part); });
    connect(dialog->Form(), &BenchForm::RemoveAsked, this,
            [this](BenchForm::Part part, std::size_t index) { RemoveFromForm(part, index); });
    connect(dialog, &LabBenchDialog::SwitchesChanged, this, [](std::size_t board, std::uint8_t value) {
        std::lock_guard hold(MachineLock());
        if (bench::Bench* b = LabBench().Get(); b && board < b->Boards().size()) b->SetSwitches(board, value);
    });
    connect(dialog, &LabBenchDialog::VoltsChanged, this, [](std::size_t board, double volts) {
        std::lock_guard hold(MachineLock());
        if (bench::Bench* b = LabBench().Get(); b && board < b->Boards().size()) b->SetVolts(board, volts);
    });
    connect(dialog, &QDialog::finished, this, [this] {
        Close();
        platform::Commands().UpdatePass();
    });
    dialog_ = dialog;
    shownGeneration_ = ~std::uint64_t{0};
    Refresh();
    // Big enough for its boards at the zoom's font, within the screen.
    const QSize wanted = dialog->sizeHint().expandedTo(QSize(560, 720));
    const QRect screen = dialog->screen()->availableGeometry();
    dialog->resize(wanted.boundedTo(QSize(screen.width() * 9 / 10, screen.height() * 9 / 10)));
    dialog->FitWiring();
    // Where it covers neither the debug windows nor the listing, where the screen has room.
    platform::PlaceApart(dialog);
    platform::KeepAboveOwner(dialog);
    dialog->show();
    if (DebugView().padVisible) screens_.HidePad();
}

void LabBenchWindow::Close() {
    if (!dialog_) return;
    LabBenchDialog* dialog = dialog_;
    text_ = dialog->Text().toStdString();
    dialog_ = nullptr;
    dialog->disconnect(this);
    dialog->hide();
    dialog->deleteLater();
}

void LabBenchWindow::Refresh() {
    if (!dialog_) return;
    std::vector<bench::BoardState> boards;
    std::vector<bench::BoardConfig> configs;
    std::uint64_t now = 0;
    std::uint64_t generation = 0;
    std::string path;
    {
        std::lock_guard hold(MachineLock());
        generation = LabBench().Generation();
        if (bench::Bench* b = LabBench().Get()) {
            boards = b->TakeBoards();
            if (generation != shownGeneration_) configs = b->Config().boards;
            path = LabBench().Path();
            if (path.empty()) path = "(applied, not saved)";
        }
        now = Machine().tStates;
    }
    if (generation != shownGeneration_) {
        dialog_->Rebuild(configs, QString::fromStdString(path), !editing_);
        shownGeneration_ = generation;
    }
    dialog_->Show(boards, now);
}

std::string LabBenchWindow::Put(std::unique_ptr<bench::Bench> bench, const std::string& path) {
    // The run thread drives the bench on the bus: it is changed only between runs.
    if (RunThread().Running()) return "The program is running: pause it before you change the bench.";
    {
        std::lock_guard hold(MachineLock());
        LabBench().Put(Machine(), std::move(bench), path);
        // What the program ran before belongs to the old bench: Step Back cannot cross this.
        ForgetHistory();
    }
    Refresh();
    return {};
}

std::string LabBenchWindow::ApplyText(const std::string& text, const std::string& path) {
    auto parsed = bench::ParseBench(text, path.empty() ? "bench" : path);
    if (auto* problems = std::get_if<bench::BenchProblems>(&parsed)) {
        const std::string name =
            path.empty() ? "bench" : QFileInfo(QString::fromStdString(path)).fileName().toStdString();
        return bench::DescribeBenchProblems(name, *problems);
    }
    std::string refused = Put(std::make_unique<bench::Bench>(std::get<bench::BenchConfig>(std::move(parsed))), path);
    if (!refused.empty()) return refused;
    text_ = text;
    if (dialog_) dialog_->SetText(QString::fromStdString(text));
    if (!path.empty()) Remember(path);
    return {};
}

namespace {

const char* TableOf(BenchForm::Part part) { return part == BenchForm::Part::Chip ? "chip" : "board"; }

// The name problems of the text are given under: the bench's file, or "bench" before a save.
std::string ProblemSource(const std::string& path) {
    return path.empty() ? "bench" : QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

}  // namespace

std::string LabBenchWindow::ApplyEdit(const std::string& text, const bench::AddedTable* added, BenchForm::Part part) {
    const std::string path = LabBench().Get() ? LabBench().Path() : std::string();
    auto parsed = bench::ParseBench(text, ProblemSource(path));
    if (auto* problems = std::get_if<bench::BenchProblems>(&parsed)) {
        // The added table's problems belong to the form's fields; the rest (a board wired to
        // a chip taken out, the text's own) keep their place in the text.
        std::string atFields;
        std::map<std::string, std::string> reasons;
        bench::BenchProblems inText;
        for (const bench::BenchProblem& p : *problems) {
            if (!added || p.line < added->headerLine) {
                inText.push_back(p);
                continue;
            }
            atFields += std::string("new ") + TableOf(part) + ": " + p.reason + "\n";
            for (std::size_t k = 0; k < added->keyLines.size(); ++k) {
                if (added->keyLines[k] == p.line) reasons.emplace(added->keys[k], p.reason);
            }
        }
        std::string message = atFields + bench::DescribeBenchProblems(ProblemSource(path), inText);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        if (dialog_) dialog_->Form()->MarkProblems(part, reasons);
        Say(message);
        return message;
    }
    if (dialog_) dialog_->Form()->ClearProblems();
    editing_ = true;
    const std::string refused = ApplyText(text, path);
    editing_ = false;
    Say(refused);
    return refused;
}

std::string LabBenchWindow::AddFromForm(BenchForm::Part part) {
    if (!dialog_) return {};
    const bench::AddedTable added =
        bench::AddTable(dialog_->Text().toStdString(), TableOf(part), dialog_->Form()->Fields(part));
    return ApplyEdit(added.text, &added, part);
}

std::string LabBenchWindow::RemoveFromForm(BenchForm::Part part, std::size_t index) {
    if (!dialog_) return {};
    const auto text = bench::RemoveTable(dialog_->Text().toStdString(), TableOf(part), index);
    if (!text) return {};
    return ApplyEdit(*text, nullptr, part);
}

std::string LabBenchWindow::OpenBench(const std::string& path) {
    const FileContent content = ReadRegularFile(path, kMaxBenchText);
    if (content.problem) return path + ": " + content.problem.reason;
    return ApplyText(content.text, path);
}

std::string LabBenchWindow::SaveBench(const std::string& path) {
    const std::string text = dialog_ ? dialog_->Text().toStdString() : text_;
    // Only a bench the reader takes is saved: a teacher hands out what runs.
    auto parsed = bench::ParseBench(text, path);
    if (auto* problems = std::get_if<bench::BenchProblems>(&parsed))
        return bench::DescribeBenchProblems(QFileInfo(QString::fromStdString(path)).fileName().toStdString(),
                                            *problems);
    if (const FileProblem problem = ReplaceFileContents(path, text)) return path + ": " + problem.reason;
    return ApplyText(text, path);
}

void LabBenchWindow::ProgramOpened(const std::string& programPath) {
    programPath_ = programPath;
    // The previous program's wiring is not this one's, whether its own bench comes back or not.
    StartAfresh();
    const std::string benchPath = RememberedBench(programPath);
    if (benchPath.empty()) return;
    const std::string problems = OpenBench(benchPath);
    if (!problems.empty()) Say("The bench last used with this program was not put back:\n" + problems);
}

void LabBenchWindow::ProgramSaved(const std::string& programPath) {
    if (programPath == programPath_) return;
    // Saved under a new name: the bench on the machine goes with that name from now on.
    programPath_ = programPath;
    if (LabBench().Get() && !LabBench().Path().empty()) Remember(LabBench().Path());
}

void LabBenchWindow::ProgramClosed() {
    // Otherwise a bench applied to the next, untitled program would be remembered for (or
    // Remove Bench would forget the bench of) the program that went.
    programPath_.clear();
    StartAfresh();
}

void LabBenchWindow::StartAfresh() {
    text_ = kStarterBench;
    if (!dialog_) return;
    dialog_->SetText(QString::fromStdString(text_));
    dialog_->SetProblems({});
    Refresh();
}

void LabBenchWindow::Remember(const std::string& benchPath) { RememberBench(programPath_, benchPath); }

void LabBenchWindow::Say(const std::string& problems) {
    if (dialog_) dialog_->SetProblems(QString::fromStdString(problems));
}

void LabBenchWindow::AskOpen() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Open;
    request.caption = QStringLiteral("Open Bench");
    request.nameFilters = {QStringLiteral("Lab benches (*.bench)"), QStringLiteral("All files (*)")};
    const auto path = platform::AskFile(request, dialog_);
    if (path) Say(OpenBench(path->toStdString()));
}

void LabBenchWindow::AskSave() {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.caption = QStringLiteral("Save Bench As");
    request.defaultSuffix = QStringLiteral("bench");
    request.initialName = QString::fromStdString(LabBench().Path());
    request.nameFilters = {QStringLiteral("Lab benches (*.bench)"), QStringLiteral("All files (*)")};
    const auto path = platform::AskFile(request, dialog_);
    if (path) Say(SaveBench(path->toStdString()));
}

void LabBenchWindow::Remove() {
    if (RunThread().Running()) {
        Say("The program is running: pause it before you change the bench.");
        return;
    }
    {
        std::lock_guard hold(MachineLock());
        LabBench().Remove(Machine());
        ForgetHistory();
    }
    Remember({});
    Say({});
    Refresh();
}

}  // namespace tarnek
