// SPDX-License-Identifier: MIT
#include "ui/debugwin/DebugWindows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <mutex>

#include "debugwin/ChangeMarks.h"
#include "debugwin/DumpOpening.h"
#include "debugwin/ModifyOperations.h"
#include "display/DisplaySettings.h"
#include "history/ExecutionHistory.h"
#include "listing/ProgramListing.h"
#include "machine/MachineLock.h"
#include "machine/MachineState.h"
#include "program/ProgramRecords.h"
#include "ui/bench/LabBenchWindow.h"
#include "ui/debugwin/DebugDialogs.h"
#include "ui/debugwin/WatchWindow.h"
#include "ui/debugwin/WatchpointsDialog.h"
#include "ui/kit/KitWindow.h"
#include "ui/listing/EditingDialogs.h"
#include "ui/listing/ListingPainter.h"
#include "ui/platform/Commands.h"
#include "ui/platform/Fonts.h"
#include "ui/platform/ModalRunner.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/platform/Zoom.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/DebugTemplates.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/MainFrame.h"
#include "ui/timing/TimingWindow.h"
#include "ui/trainer/TrainerWindow.h"

namespace tarnek {

using platform::TemplateDialog;

namespace {

// The colour of a changed value, readable on the palette's own base (light or dark); it
// always comes with the bold face, never alone.
QColor ChangedColour(const QPalette& palette) { return ChangedValueColour(palette); }

// Item data that says a dump row carries the mark, and which of its cells (bit i, cell i).
constexpr int kChangedRole = Qt::UserRole + 19;
constexpr int kChangedCellsRole = Qt::UserRole + 20;

void MarkField(QWidget* field, bool changed, const QString& name) {
    if (!field) return;
    QFont font = field->font();
    if (font.bold() != changed) {
        font.setBold(changed);
        field->setFont(font);
    }
    QPalette palette = field->palette();
    const QColor text = changed ? ChangedColour(palette) : QApplication::palette(field).color(QPalette::Text);
    if (palette.color(QPalette::Text) != text) {
        palette.setColor(QPalette::Text, text);
        field->setPalette(palette);
    }
    // Unmarked, the field is named by its label again.
    const QString accessible = changed ? name : QString();
    if (field->accessibleName() != accessible) field->setAccessibleName(accessible);
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

void ConnectButton(TemplateDialog* dialog, int id, QObject* receiver, std::function<void()> action) {
    if (auto* button = dialog->ControlAs<QPushButton>(id)) {
        QObject::connect(button, &QPushButton::clicked, receiver, std::move(action));
    }
}

// The main window's client area, where the window positions are measured from: under its
// menu bar, as on the platform the templates were laid out for.
QPoint ClientOrigin(const QWidget* frame) {
    if (!frame) return {};
    int menuHeight = 0;
    if (auto* mainWindow = qobject_cast<const QMainWindow*>(frame)) {
        if (mainWindow->menuWidget() && mainWindow->menuWidget()->isVisible()) {
            menuHeight = mainWindow->menuWidget()->height();
        }
    }
    return frame->mapToGlobal(QPoint(0, menuHeight));
}

// The dump's widest rows, one per style: "D" is the widest hex digit here.
QStringList WidestRows(DumpKind kind) {
    const DumpGeometry g = GeometryOf(kind);
    const QString address = QStringLiteral(" 0x") + QString(g.addressDigits, u'D');
    return {address + QStringLiteral("  ") + QStringLiteral("  0xDD").repeated(g.cellsPerRow),
            address + QStringLiteral("    255").repeated(g.cellsPerRow)};
}

// Keeps a window on the screen it opens on, however large the font made it.
QPoint OnScreen(QPoint position, QSize size, const QWidget* near) {
    const QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen) return position;
    const QRect area = screen->availableGeometry();
    const int x = std::max(area.left(), std::min(position.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(position.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

// Draws a dump row with its cells in columns. The item keeps the row's text as it is; only
// the placing of its words changes, since the stand-in faces give "D" and "1" different widths.
class DumpRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        const QString text = background.text;
        background.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        // The item's own font and colour: a changed row is bold and coloured.
        const QFontMetrics metrics(background.font);
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) return;
        const bool hex = words.size() > 1 && words[1].startsWith(QStringLiteral("0x"));
        const int addressWidth = metrics.horizontalAdvance(QStringLiteral(" 0x") + QString(words[0].size() - 2, u'D') +
                                                           (hex ? QStringLiteral("  ") : QString()));
        const int cellWidth = metrics.horizontalAdvance(hex ? QStringLiteral("  0xDD") : QStringLiteral("    255"));
        const int gap = metrics.horizontalAdvance(hex ? QStringLiteral("  ") : QStringLiteral("    "));
        painter->save();
        painter->setFont(background.font);
        const bool selected = option.state & QStyle::State_Selected;
        const QColor plain = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor changed = selected ? plain : ChangedColour(option.palette);
        const auto cells = index.data(kChangedCellsRole).toUInt();
        QFont bold = background.font;
        bold.setBold(true);
        painter->setPen(plain);
        QRect r = option.rect;
        r.setLeft(r.left() + metrics.horizontalAdvance(u' '));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, words[0]);
        for (qsizetype i = 1; i < words.size(); ++i) {
            QRect cell = option.rect;
            cell.setLeft(option.rect.left() + addressWidth + static_cast<int>(i - 1) * cellWidth + gap);
            // Only the changed cell is marked, bold and coloured, never its whole row.
            const bool marked = i - 1 < 32 && ((cells >> (i - 1)) & 1u);
            painter->setFont(marked ? bold : background.font);
            painter->setPen(marked ? changed : plain);
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, words[i]);
        }
        painter->restore();
    }
};

// The cell of a dump row under x (list viewport coordinates), laid out as the delegate
// draws it; the first cell left of the cells, the last right of them.
int DumpCellAt(const QListWidget* list, const QListWidgetItem* item, int x, int cells) {
    const QVariant own = item->data(Qt::FontRole);
    const QFontMetrics metrics(own.isValid() ? own.value<QFont>() : list->font());
    const QStringList words = item->text().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2) return 0;
    const bool hex = words[1].startsWith(QStringLiteral("0x"));
    const int addressWidth = metrics.horizontalAdvance(QStringLiteral(" 0x") + QString(words[0].size() - 2, u'D') +
                                                       (hex ? QStringLiteral("  ") : QString()));
    const int cellWidth = metrics.horizontalAdvance(hex ? QStringLiteral("  0xDD") : QStringLiteral("    255"));
    const int into = x - list->visualItemRect(item).left() - addressWidth;
    if (into < 0 || cellWidth <= 0) return 0;
    return std::min(cells - 1, into / cellWidth);
}

}  // namespace

QColor ChangedValueColour(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() > 128 ? QColor(0, 70, 170) : QColor(120, 180, 255);
}

QFont DebugWindowFont() {
    // The listing's face, so the values in the windows read like the listing beside them; at
    // a readable size even where the small screens ask for a 6-point dialog face.
    constexpr int kReadableSize = 7;
    const DisplaySettings& d = Display();
    QFont font = platform::PointFont(d.listingFontFace, std::max(d.dialogFontSize, kReadableSize) * 10);
    // The faces standing in for the Windows ones are wider than those the templates were
    // laid out in; their condensed cut has the dialog units of "MS Sans Serif" 8 (6 x 13),
    // so the windows keep their sizes and places on the screens they were made for.
    const QString condensed = font.family() + QStringLiteral(" Condensed");
    if (!font.family().endsWith(QStringLiteral(" Condensed")) && QFontDatabase::hasFamily(condensed))
        font.setFamily(condensed);
    return font;
}

// ---------------------------------------------------------------- DebugWindow

namespace {

// Under a window manager the title bar holds the window's icon and its buttons beside the
// title: a window narrower than them and its title has the title cut ("Re… rs" for the
// Registers window under openbox at 800x600). Such a window is made wide enough; its
// controls keep their places. Offscreen there is no title bar to fit.
void FitTitle(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    constexpr int kTitleBarAllowance = 136;  // an icon and four buttons, with their margins
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + kTitleBarAllowance;
    if (window.width() < needed) window.setFixedWidth(needed);
}

}  // namespace

DebugWindow::DebugWindow(QWidget* frame, int templateId, bool DebugViewState::*visible, QPoint position)
    : frame_(frame), templateId_(templateId), visible_(visible), position_(position) {}

DebugWindow::~DebugWindow() { delete dialog_; }

void DebugWindow::Open() {
    if (dialog_) return;
    const QFont font = DebugWindowFont();
    // Owned by the main window, so it stays above it, but a window of its own.
    auto* dialog = new TemplateDialog(templateId_, frame_, font);
    // Only the buttons a fixed-size tool window can use: a window manager that adds minimise
    // and maximise to a narrow window cuts its title to make room ("Re… rs").
    dialog->setWindowFlags(dialog->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowContextHelpButtonHint);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setModal(false);
    const QPoint offset =
        platform::DialogUnitsToPixels(QRect(position_, QSize()), platform::DialogBaseUnits(font)).topLeft();
    FitTitle(*dialog);
    // Not shown yet, the window has no frame: it will get one like the main window's.
    QSize outer = dialog->size();
    if (const QWidget* frame = frame_) outer += frame->frameGeometry().size() - frame->geometry().size();
    if (lastPlace_) {
        dialog->move(OnScreen(*lastPlace_, outer, frame_));
        platform::MarkKeptApart(dialog);
    } else {
        dialog->move(OnScreen(ClientOrigin(frame_) + offset, outer, frame_));
        platform::PlaceApart(dialog);  // two windows share a place (Stack, I/O): the second moves
    }
    platform::KeepAboveOwner(dialog);
    connect(dialog, &QDialog::finished, this, [this] { Closed(); });
    dialog_ = dialog;
    Populate();
    dialog->show();
    DebugView().*visible_ = true;
}

void DebugWindow::Close() {
    DebugView().*visible_ = false;
    if (!dialog_) return;
    TemplateDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialog->disconnect(this);
    lastPlace_ = dialog->pos();
    dialog->hide();
    // The toggle key may arrive through the window itself: it goes once its event is done.
    dialog->deleteLater();
}

void DebugWindow::Closed() {
    Close();
    platform::Commands().UpdatePass();
}

// ---------------------------------------------------------------- Registers, Cycles

CRegistersDlg::CRegistersDlg(QWidget* frame)
    : DebugWindow(frame, res::kIddRegisters, &DebugViewState::registersVisible, QPoint(265, 18)) {}

void CRegistersDlg::Populate() {
    for (QLineEdit* field : Dialog()->findChildren<QLineEdit*>()) field->setReadOnly(true);
    // The bit letters stand over the bits: both in one fixed pitch.
    QFont fixed = Dialog()->font();
    fixed.setFamily(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    if (QWidget* bits = Control(res::kIdcRegFlagBits)) bits->setFont(fixed);
    if (auto* caption = qobject_cast<QLabel*>(Control(res::kIdcRegFlagCaption))) {
        caption->setFont(fixed);
        // Where the field starts its text: inside its frame and the line edit's own margin.
        caption->setIndent(caption->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2);
    }
    PutTexts();  // what it showed when it was last open
}

void CRegistersDlg::Show(const RegisterTexts& texts) {
    texts_ = texts;
    PutTexts();
}

void CRegistersDlg::PutTexts() {
    TemplateDialog* dialog = Dialog();
    if (!dialog) return;
    // clang-format off
    const std::pair<int, const std::string*> fields[] = {
        {res::kIdcRegA, &texts_.A},  {res::kIdcRegFlags, &texts_.F}, {res::kIdcRegB, &texts_.B},
        {res::kIdcRegC, &texts_.C},  {res::kIdcRegD, &texts_.D},     {res::kIdcRegE, &texts_.E},
        {res::kIdcRegH, &texts_.H},  {res::kIdcRegL, &texts_.L},     {res::kIdcRegPC, &texts_.PC},
        {res::kIdcRegSP, &texts_.SP}, {res::kIdcRegFlagBits, &texts_.flagBits},
    };
    // clang-format on
    for (const auto& [id, text] : fields) dialog->SetControlText(id, Q(*text));
    RegisterMarks marks;
    {
        std::lock_guard hold(MachineLock());
        marks = RegistersWindowMarks(Changes().Last());
    }
    // clang-format off
    const struct {
        int id;
        bool changed;
        const char* label;
        const std::string* text;
    } marked[] = {
        {res::kIdcRegA, marks.A, "A", &texts_.A},        {res::kIdcRegFlags, marks.F, "Flags", &texts_.F},
        {res::kIdcRegB, marks.B, "B", &texts_.B},        {res::kIdcRegC, marks.C, "C", &texts_.C},
        {res::kIdcRegD, marks.D, "D", &texts_.D},        {res::kIdcRegE, marks.E, "E", &texts_.E},
        {res::kIdcRegH, marks.H, "H", &texts_.H},        {res::kIdcRegL, marks.L, "L", &texts_.L},
        {res::kIdcRegPC, marks.PC, "PC", &texts_.PC},    {res::kIdcRegSP, marks.SP, "SP", &texts_.SP},
        {res::kIdcRegFlagBits, marks.flagBits, "Flags", &texts_.flagBits},
    };
    // clang-format on
    for (const auto& field : marked) {
        const bool flags = field.id == res::kIdcRegFlags || field.id == res::kIdcRegFlagBits;
        MarkField(dialog->Control(field.id), field.changed,
                  Q(ChangedFieldName(field.label, *field.text, flags ? marks.flags : std::string())));
    }
}

CCyclesDlg::CCyclesDlg(QWidget* frame)
    : DebugWindow(frame, res::kIddCycles, &DebugViewState::cyclesVisible, QPoint(422, 18)) {}

void CCyclesDlg::Populate() {
    for (QLineEdit* field : Dialog()->findChildren<QLineEdit*>()) field->setReadOnly(true);
    PutTexts();
}

void CCyclesDlg::Show(const CyclesTexts& texts) {
    texts_ = texts;
    PutTexts();
}

void CCyclesDlg::PutTexts() {
    if (TemplateDialog* dialog = Dialog()) {
        dialog->SetControlText(res::kIdcMachineCycles, Q(texts_.machineCycles));
        dialog->SetControlText(res::kIdcTStates, Q(texts_.tStates));
        dialog->SetControlText(res::kIdcSimulatedTime, Q(texts_.simulatedTime));
    }
}

// ---------------------------------------------------------------- dump windows

DumpWindow::DumpWindow(QWidget* frame, DumpKind kind, int templateId, bool DebugViewState::*visible, QPoint position,
                       int listId)
    : DebugWindow(frame, templateId, visible, position), kind_(kind), listId_(listId) {}

QListWidget* DumpWindow::List() const { return qobject_cast<QListWidget*>(Control(listId_)); }

void DumpWindow::Populate() {
    QListWidget* list = List();
    // A row reads best on one line: the window's font, made smaller only as far as the
    // widest row needs to fit beside the scroll bar.
    QFont font = list->font();
    const int room =
        list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    const QStringList widest = WidestRows(kind_);
    const auto widthOf = [&](const QFont& f) {
        const QFontMetrics metrics(f);
        return std::max(metrics.horizontalAdvance(widest[0]), metrics.horizontalAdvance(widest[1]));
    };
    while (font.pointSizeF() > 5.0 && widthOf(font) > room) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    list->setFont(font);
    list->setItemDelegate(new DumpRowDelegate(list));
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The keyboard reaches the rows: a click anywhere in the window, or the window's key
    // pressed while it is open, puts it in the list (see DebugWindows::Toggle).
    // A screen reader's "focus this" on the window does the same.
    list->setFocusPolicy(Qt::StrongFocus);
    Dialog()->setFocusPolicy(Qt::StrongFocus);
    Dialog()->setFocusProxy(list);
    if (kind_ != DumpKind::Stack) {
        // Watchpoints on the cell under the pointer; from the keyboard, on the current row's first.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->installEventFilter(this);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
            QListWidgetItem* item = list->itemAt(pos);
            if (!item) {
                ShowKeyboardMenu();
                return;
            }
            const int cell = DumpCellAt(list, item, pos.x(), GeometryOf(kind_).cellsPerRow);
            const auto address = static_cast<std::uint16_t>(DumpRowStart(DebugView(), kind_, list->row(item)) + cell);
            ShowDumpWatchMenu(Dialog(), list->viewport()->mapToGlobal(pos), kind_ == DumpKind::Io, address);
        });
    }
    RebuildFull();
}

void DumpWindow::ShowKeyboardMenu() {
    QListWidget* list = List();
    if (!list) return;
    QListWidgetItem* item = list->currentItem();
    if (!item && list->count() > 0) {
        item = list->item(0);
        list->setCurrentItem(item);
    }
    if (!item) return;
    const auto address = static_cast<std::uint16_t>(DumpRowStart(DebugView(), kind_, list->row(item)));
    const QRect rect = list->visualItemRect(item);
    const QPoint global = list->viewport()->mapToGlobal(QPoint(rect.left() + 4, rect.center().y()));
    ShowDumpWatchMenu(Dialog(), global, kind_ == DumpKind::Io, address);
}

bool DumpWindow::eventFilter(QObject* watched, QEvent* event) {
    // The Menu key (and Shift+F10) means the current row's first cell, wherever Qt puts
    // the point of a keyboard menu.
    if (watched == List()) {
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            ShowKeyboardMenu();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
                ShowKeyboardMenu();
                return true;
            }
        }
    }
    return DebugWindow::eventFilter(watched, event);
}

void DebugWindow::Focus() {
    if (!dialog_) return;
    dialog_->raise();
    dialog_->activateWindow();
    dialog_->setFocus(Qt::ActiveWindowFocusReason);
}

bool DebugWindow::HasKeyboard() const { return dialog_ && QApplication::activeWindow() == dialog_; }

void DumpWindow::ShowRows(const std::vector<std::string>& rows) {
    QListWidget* list = List();
    if (!list) return;
    // A dump that starts somewhere new (Address Range, a stack pointer just loaded) is read
    // from its first row; one rebuilt in place stays where the student scrolled it, and
    // only the rows whose text changed are touched, so a pass at every stop stays cheap.
    const QString firstAddress = rows.empty() ? QString() : Q(rows.front()).left(7);
    const bool sameStart = list->count() > 0 && list->item(0)->text().left(7) == firstAddress;
    if (sameStart && list->count() == static_cast<int>(rows.size())) {
        for (int k = 0; k < list->count(); ++k) {
            const QString text = Q(rows[static_cast<std::size_t>(k)]);
            QListWidgetItem* item = list->item(k);
            if (item->text() != text) item->setText(text);
        }
        return;
    }
    const int scroll = sameStart ? list->verticalScrollBar()->value() : 0;
    list->setUpdatesEnabled(false);
    list->clear();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::string& row : rows) texts << Q(row);
    list->addItems(texts);
    list->verticalScrollBar()->setValue(scroll);
    list->setUpdatesEnabled(true);
    // Rows read anew (another address range, the stack pointer moved) show the marks of the
    // last step or stop as well: a byte a run stored is marked wherever the student looks.
    ChangeRecord changes;
    {
        std::lock_guard hold(MachineLock());
        changes = Changes().Last();
    }
    MarkChanges(changes);
}

VisibleRows DumpWindow::ShownRows() const {
    QListWidget* list = List();
    if (!list || list->count() == 0) return {};
    const QRect port = list->viewport()->rect();
    const int first = std::max(0, list->indexAt(QPoint(2, 1)).row());
    int last = list->indexAt(QPoint(2, port.bottom())).row();
    if (last < 0) last = list->count() - 1;
    return {first, last - first + 1};
}

void DumpWindow::ShowRow(int row, const std::string& text) {
    QListWidget* list = List();
    if (!list || row < 0 || row >= list->count()) return;
    // Same text in the same place as deleting and inserting the item, without the list
    // losing its scroll position or selection.
    list->item(row)->setText(Q(text));
}

void DumpWindow::MarkChanges(const ChangeRecord& changes) {
    QListWidget* list = List();
    if (!list) return;
    const DumpGeometry geometry = GeometryOf(kind_);
    const bool ports = kind_ == DumpKind::Io;
    const bool downwards = kind_ == DumpKind::Stack;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const bool was = item->data(kChangedRole).toBool();
        const std::uint16_t start = DumpRowStart(DebugView(), kind_, row);
        const std::uint32_t cells = ChangedCells(changes, start, geometry.cellsPerRow, downwards, ports);
        const bool now = cells != 0;
        if (!now && !was) continue;
        if (now) {
            // The row may lie far from PC, where the refresh pass rebuilds nothing.
            std::string text;
            {
                std::lock_guard hold(MachineLock());
                text = DumpRowText(Machine(), DebugView(), kind_, row);
            }
            item->setText(Q(text));
            item->setData(Qt::AccessibleTextRole,
                          Q(ChangedRowName(text, changes, start, geometry.cellsPerRow, downwards, ports)));
        } else {
            item->setData(Qt::AccessibleTextRole, QVariant());
        }
        item->setData(kChangedCellsRole, now ? QVariant(cells) : QVariant());
        item->setData(kChangedRole, now);
    }
}

std::uint32_t DumpWindow::MarkedCells(int row) const {
    QListWidget* list = List();
    if (!list || row < 0 || row >= list->count()) return 0;
    return list->item(row)->data(kChangedCellsRole).toUInt();
}

void DumpWindow::RebuildFull() {
    std::vector<std::string> rows;
    {
        std::lock_guard hold(MachineLock());
        rows = DumpTexts(Machine(), DebugView(), kind_);
    }
    ShowRows(rows);
}

void DumpWindow::OnDisplayStyle() {
    const std::optional<int> style = CDisplayStyleDlg::Ask(DumpStyle(DebugView(), kind_), Dialog());
    if (!style) return;
    SetDumpStyle(DebugView(), kind_, *style);
    RebuildFull();
}

void DumpWindow::OnAddressRange() {
    std::uint16_t start;
    {
        std::lock_guard hold(MachineLock());
        start = DumpStart(DebugView(), kind_);
    }
    const std::optional<std::string> field = CStartAddressDlg::Ask(AddressRangePreset(start), Dialog());
    if (!field) return;
    {
        // The run thread moves stackStart on LXI SP.
        std::lock_guard hold(MachineLock());
        ApplyAddressRange(DebugView(), kind_, *field);
    }
    rangeChosen_ = true;
    RebuildFull();
}

CMemoryDumpDlg::CMemoryDumpDlg(QWidget* frame)
    : DumpWindow(frame, DumpKind::Memory, res::kIddMemoryDump, &DebugViewState::memoryVisible, QPoint(265, 235),
                 res::kIdcMemList) {}

void CMemoryDumpDlg::Populate() {
    TemplateDialog* d = Dialog();
    ConnectButton(d, res::kIdcMemDisplayStyle, this, [this] { OnDisplayStyle(); });
    ConnectButton(d, res::kIdcMemAddressRange, this, [this] { OnAddressRange(); });
    ConnectButton(d, res::kIdcMemFill, this, [this] { OnFillMemory(); });
    ConnectButton(d, res::kIdcMemFillSingle, this, [this] { OnFillSingleMemory(); });
    ConnectButton(d, res::kIdcMemCopy, this, [this] { OnCopyBlock(); });
    ConnectButton(d, res::kIdcMemRefresh, this, [this] { RebuildFull(); });
    if (!rangeChosen_) {
        std::lock_guard hold(MachineLock());
        DebugView().memoryStart = MemoryDumpOpening(Listing(), DebugView().memoryStart);
    }
    DumpWindow::Populate();
}

void CMemoryDumpDlg::OnFillMemory() {
    const std::optional<FillMemoryFields> fields = CFillMemoryDlg::Ask(Dialog());
    if (!fields) return;
    {
        std::lock_guard hold(MachineLock());
        FillMemoryFromWindow(Machine(), DebugView(), *fields);
    }
    RebuildFull();
    emit Modified();
}

void CMemoryDumpDlg::OnFillSingleMemory() {
    ModifyMemoryEntry entry(EntrySource::MemoryWindow);
    CModifyMemoryDlg dialog(Dialog());
    for (;;) {
        const std::optional<CModifyMemoryDlg::Button> result = dialog.Ask(entry);
        if (!result) return;
        ModifyMemoryEntry::Outcome outcome;
        {
            std::lock_guard hold(MachineLock());
            outcome = *result == CModifyMemoryDlg::Button::NextAddress ? entry.PressNextAddress(Machine(), DebugView())
                                                                       : entry.PressOk(Machine(), DebugView());
        }
        if (outcome.rebuildDump) {
            RebuildFull();
            emit Modified();
        }
        if (!outcome.reopen) return;
        // The window may have been closed meanwhile (its command keys still work).
        if (!Dialog()) return;
    }
}

void CMemoryDumpDlg::OnCopyBlock() {
    const std::optional<CopyBlockFields> fields = CCopyLocationDlg::Ask(Dialog());
    if (!fields) return;
    {
        std::lock_guard hold(MachineLock());
        CopyBlockFromWindow(Machine(), *fields);
    }
    RebuildFull();
    emit Modified();
}

CStackDlg::CStackDlg(QWidget* frame)
    : DumpWindow(frame, DumpKind::Stack, res::kIddStack, &DebugViewState::stackVisible, QPoint(422, 80),
                 res::kIdcStackList) {}

void CStackDlg::Populate() {
    TemplateDialog* d = Dialog();
    ConnectButton(d, res::kIdcStackDisplayStyle, this, [this] { OnDisplayStyle(); });
    ConnectButton(d, res::kIdcStackAddressRange, this, [this] { OnAddressRange(); });
    ConnectButton(d, res::kIdcStackRefresh, this, [this] { RebuildFull(); });
    DumpWindow::Populate();
    calls_.Attach(d);
}

CInputOutputDlg::CInputOutputDlg(QWidget* frame)
    : DumpWindow(frame, DumpKind::Io, res::kIddInputOutput, &DebugViewState::ioVisible, QPoint(422, 80),
                 res::kIdcIoList) {}

void CInputOutputDlg::Populate() {
    TemplateDialog* d = Dialog();
    ConnectButton(d, res::kIdcIoDisplayStyle, this, [this] { OnDisplayStyle(); });
    ConnectButton(d, res::kIdcIoRefresh, this, [this] { RebuildFull(); });
    ConnectButton(d, res::kIdcIoModify, this, [this] { OnModify(); });
    DumpWindow::Populate();
}

void CInputOutputDlg::OnModify() {
    const std::optional<FillIoFields> fields = CFillIODlg::Ask(Dialog());
    if (!fields) return;
    {
        std::lock_guard hold(MachineLock());
        FillIo(Machine(), *fields);
    }
    RebuildFull();
    emit Modified();
}

// ---------------------------------------------------------------- the five together

DebugWindows::DebugWindows(QWidget* view, QWidget* frame, PadOrDebugWindows& screens)
    : view_(view),
      screens_(screens),
      registers_(frame),
      memory_(frame),
      cycles_(frame),
      stack_(frame),
      io_(frame),
      trainer_(new TrainerWindow(view, frame, screens, this)),
      timing_(new TimingWindow(view, frame, screens, this)),
      labBench_(new LabBenchWindow(view, frame, screens, this)),
      kit_(new KitWindow(view, frame, screens, this)),
      watch_(new WatchWindow(view, frame, screens, this)) {
    RegisterCommands();
    screens_.AddDebugWindows(*this);
    for (DumpWindow* dump :
         {static_cast<DumpWindow*>(&memory_), static_cast<DumpWindow*>(&stack_), static_cast<DumpWindow*>(&io_)})
        connect(dump, &DumpWindow::Modified, this, [this] { ShowModified(); });
    kit_->SetFollowMemory([this](std::uint16_t address) { FollowMemory(address); });
    connect(watch_, &WatchWindow::Modified, this, [this] { ShowModified(); });
}

void DebugWindows::ShowModified() {
    // The pass rebuilds only what changed flags point at; a write of the student's own may
    // lie anywhere, under the stack window's rows too.
    for (DumpWindow* dump :
         {static_cast<DumpWindow*>(&memory_), static_cast<DumpWindow*>(&stack_), static_cast<DumpWindow*>(&io_)})
        if (dump->IsOpen()) dump->RebuildFull();
    Refresh(CurrentRefreshScope());
}

// The kit's byte in view in an open Memory Dump: its 4 KB start moves to the byte's row
// when the byte lies outside it, and the row is scrolled to.
void DebugWindows::FollowMemory(std::uint16_t address) {
    if (!memory_.IsOpen()) return;
    const auto offset = static_cast<std::uint16_t>(address - DebugView().memoryStart);
    if (offset >= 0x1000) {
        {
            std::lock_guard hold(MachineLock());
            DebugView().memoryStart = static_cast<std::uint16_t>(address & 0xFFF0);
        }
        memory_.RebuildFull();
    }
    const int row = static_cast<std::uint16_t>(address - DebugView().memoryStart) / 16;
    if (QListWidgetItem* item = memory_.List()->item(row)) memory_.List()->scrollToItem(item);
}

DebugWindows::~DebugWindows() {
    screens_.RemoveDebugWindows(*this);
    // The flags describe the screen; a view going away takes its windows with it.
    for (DebugWindow* window : All()) window->Close();
    trainer_->Close();
    timing_->Close();
    labBench_->Close();
    kit_->Close();
    watch_->Close();
    // Counting is process-wide: the column going away stops its part of it.
    if (lineCosts_) {
        SetProfiling(ProfileUse::CostColumn, false);
        CChildFrame::SetExtraWidth(0);
    }
}

std::array<DebugWindow*, 5> DebugWindows::All() { return {&registers_, &memory_, &cycles_, &stack_, &io_}; }

DumpWindow& DebugWindows::Dump(DumpKind kind) {
    switch (kind) {
        case DumpKind::Memory: return memory_;
        case DumpKind::Stack: return stack_;
        case DumpKind::Io: return io_;
    }
    return memory_;
}

void DebugWindows::RegisterCommands() {
    using platform::CommandState;
    using platform::RouteLevel;
    auto& table = platform::Commands();
    const std::pair<int, DebugWindow*> toggles[] = {
        {cmd::kRegistersWindow, &registers_}, {cmd::kMemoryWindow, &memory_}, {cmd::kCyclesWindow, &cycles_},
        {cmd::kStackWindow, &stack_},         {cmd::kIoWindow, &io_},
    };
    for (const auto& [id, window] : toggles) {
        DebugWindow* w = window;
        table.Register(
            id, view_, RouteLevel::View, [this, w] { ToggleByCommand(*w); },
            [w](CommandState& s) { s.checked = w->IsOpen(); });
    }
    table.Register(cmd::kModifyRegisters, view_, RouteLevel::View, [this] { OnModifyRegisters(); });
    table.Register(cmd::kFillMemory, view_, RouteLevel::View, [this] { OnFillMemoryLocations(); });
    table.Register(cmd::kFillSingle, view_, RouteLevel::View, [this] { OnFillSingleLocation(); });
    table.Register(cmd::kProfileSummary, view_, RouteLevel::View, [this] { ProfileSummaryDialog::Show(view_); });
    table.Register(
        cmd::kShowLineCosts, view_, RouteLevel::View, [this] { SetLineCosts(!lineCosts_); },
        [this](CommandState& s) { s.checked = lineCosts_; });
    table.Register(cmd::kWatchpoints, view_, RouteLevel::View, [this] {
        WatchpointsDialog dialog(view_);
        platform::Modal().RunDialog(dialog);
    });
}

void DebugWindows::SetLineCosts(bool on) {
    if (on == lineCosts_) return;
    lineCosts_ = on;
    SetProfiling(ProfileUse::CostColumn, on);
    // The column stands right of the bytes, where a listing window sized to its columns has
    // no room: the windows grow by it, and give it back.
    CChildFrame::SetExtraWidth(on ? kCostColumnWidth : 0);
    if (auto* main = qobject_cast<CMainFrame*>(view_->window())) main->FitChildren();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view_)) area->viewport()->update();
}

void DebugWindows::Toggle(DebugWindow& window) {
    if (window.IsOpen()) {
        window.Close();
    } else {
        Open(window);
    }
}

void DebugWindows::ToggleByCommand(DebugWindow& window) {
    // A dump window opens without the keyboard, so that the listing keeps it. With no other
    // way to its rows from the keyboard or a screen reader, its key (or View menu item)
    // chosen while it is open and without the keyboard takes the keyboard there; chosen
    // with the keyboard in it, it closes the window.
    if (dynamic_cast<DumpWindow*>(&window) && window.IsOpen() && !window.HasKeyboard()) {
        window.Focus();
        return;
    }
    Toggle(window);
}

RefreshScope CurrentRefreshScope() { return RunThread().Running() ? RefreshScope::Running : RefreshScope::Stopped; }

void DebugWindows::Open(DebugWindow& window) {
    if (window.IsOpen()) return;
    window.Open();
    screens_.DebugWindowOpening();
    // A window opens showing the machine as it is, not the texts of its last time open.
    Refresh(CurrentRefreshScope());
}

void DebugWindows::OpenStartDebugWindows() {
    screens_.DebugWindowOpening();
    bool opened = false;
    for (DebugWindow* window : {static_cast<DebugWindow*>(&memory_), static_cast<DebugWindow*>(&stack_),
                                static_cast<DebugWindow*>(&registers_), static_cast<DebugWindow*>(&cycles_)}) {
        opened = opened || !window->IsOpen();
        Open(*window);
    }
    // The student who pressed Execute with the trainer open works its switches and buttons
    // next: a window that found no free place must not cover it.
    if (opened && trainer_->IsOpen()) platform::RaiseAsUsed(trainer_->Dialog());
}

VisibleRows DebugWindows::VisibleDumpRows(DumpKind kind) const {
    const DumpWindow& window = const_cast<DebugWindows*>(this)->Dump(kind);
    return window.IsOpen() ? window.ShownRows() : VisibleRows{};
}

bool DebugWindows::AnyOpen() const {
    auto* self = const_cast<DebugWindows*>(this);
    for (DebugWindow* window : self->All())
        if (window->IsOpen()) return true;
    return trainer_->IsOpen() || watch_->IsOpen();
}

void DebugWindows::CloseAll() {
    for (DebugWindow* window : All()) window->Close();
    trainer_->Close();
    timing_->Close();
    labBench_->Close();
    kit_->Close();
    watch_->Close();
}

// The trainer first: the switches it drives onto the input port show in this pass's dump.
// The change marks go on after the texts, over the rows this pass rebuilt.
void DebugWindows::Refresh(RefreshScope scope) {
    trainer_->Refresh();
    labBench_->Refresh();
    kit_->Refresh();
    UpdateDebugWindows(Machine(), DebugView(), *this, MachineLock(), scope);
    ChangeRecord changes;
    {
        std::lock_guard hold(MachineLock());
        changes = Changes().Last();
    }
    for (DumpWindow* dump :
         {static_cast<DumpWindow*>(&memory_), static_cast<DumpWindow*>(&stack_), static_cast<DumpWindow*>(&io_)})
        dump->MarkChanges(changes);
    stack_.Calls().Refresh();
    watch_->Refresh();
    timing_->Refresh();
}

void DebugWindows::OnModifyRegisters() {
    ModifyRegistersFields preset;
    {
        std::lock_guard hold(MachineLock());
        preset = ModifyRegistersPreset(Machine());
    }
    const std::optional<ModifyRegistersFields> typed = CModifyRegistersDlg::Ask(preset, view_);
    if (!typed) return;
    {
        std::lock_guard hold(MachineLock());
        ApplyModifyRegisters(Machine(), *typed);
    }
    ShowModified();
}

void DebugWindows::OnFillMemoryLocations() {
    const std::optional<FillMemoryFields> fields = CFillMemoryDlg::Ask(view_);
    if (!fields) return;
    {
        std::lock_guard hold(MachineLock());
        FillMemoryFromMenu(Machine(), *fields);
    }
    ShowModified();
}

void DebugWindows::OnFillSingleLocation() {
    ModifyMemoryEntry entry(EntrySource::ModifyMenu);
    CModifyMemoryDlg dialog(view_);
    const std::optional<CModifyMemoryDlg::Button> result = dialog.Ask(entry);
    if (result != CModifyMemoryDlg::Button::Ok) return;  // "Next Address" ends it without a write
    {
        std::lock_guard hold(MachineLock());
        entry.PressOk(Machine(), DebugView());
    }
    ShowModified();
}

}  // namespace tarnek
