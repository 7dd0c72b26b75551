// SPDX-License-Identifier: MIT
#include "ui/platform/Commands.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "ui/platform/CommandButtonAccessible.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/Translation.h"
#include "ui/resources/Menus.h"
#include "ui/resources/StringTable.h"

namespace tarnek::platform {

CommandTable::CommandTable() { MakeCommandButtonsAccessible(); }
CommandTable::~CommandTable() = default;

CommandTable& Commands() {
    static CommandTable* table = new CommandTable;  // lives as long as the process
    return *table;
}

QList<QKeySequence> KeysOf(std::string_view accelerator) {
    if (accelerator == "Ctrl+Break") {
        return {QKeySequence(Qt::CTRL | Qt::Key_Pause), QKeySequence(Qt::CTRL | Qt::Key_Cancel)};
    }
    return {QKeySequence(ToQString(accelerator), QKeySequence::PortableText)};
}

QString CommandName(const QString& menuText, const QString& tooltip) {
    QString name = menuText.left(menuText.indexOf(u'\t'));
    // "&&" is a drawn ampersand, a lone "&" marks the mnemonic letter.
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    name = name.trimmed();
    if (name.endsWith(QStringLiteral("..."))) name.chop(3);
    name = name.trimmed();
    return name.isEmpty() ? tooltip.trimmed() : name;
}

QAction* CommandTable::Action(int id) {
    const auto it = actions_.find(id);
    if (it != actions_.end()) return it->second;
    auto* action = new QAction(this);
    action->setData(id);
    action->setObjectName(QStringLiteral("command%1").arg(id));
    const QString text = Translated(kMenuContext, res::MenuTextOf(id));
    baseTexts_[id] = text;
    action->setText(text);
    // The prompt and the tooltip are translated as the one string the table marks, then
    // split as res::PromptOf and res::TooltipOf split it.
    const QString prompt = Translated(kStringContext, res::String(id));
    const qsizetype newline = prompt.indexOf(u'\n');
    action->setStatusTip(newline < 0 ? prompt : prompt.left(newline));
    action->setToolTip(newline < 0 ? QString() : prompt.mid(newline + 1));
    // A toolbar button shows only its image; its name for a screen reader is this text.
    action->setIconText(CommandName(text, action->toolTip()));
    action->setWhatsThis(action->statusTip());
    QList<QKeySequence> keys;
    for (const res::Accelerator& a : res::Accelerators()) {
        if (a.commandId == id) keys += KeysOf(a.keys);
    }
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::ApplicationShortcut);
    // The keys are shown by the menu texts themselves, as the resources spell them.
    action->setShortcutVisibleInContextMenu(false);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    actions_[id] = action;
    return action;
}

void CommandTable::Register(int id, QObject* owner, RouteLevel level, CommandHandler handler, UpdateHandler update) {
    Action(id);
    routes_[id].push_back(Route{owner, level, std::move(handler), std::move(update)});
    UpdatePass();
}

void CommandTable::SetActiveView(QObject* view) { activeView_ = view; }
void CommandTable::SetActiveFrame(QObject* frame) { activeFrame_ = frame; }

const CommandTable::Route* CommandTable::Find(int id) {
    auto it = routes_.find(id);
    if (it == routes_.end()) return nullptr;
    std::vector<Route>& routes = it->second;
    std::erase_if(routes, [](const Route& r) { return r.owner.isNull(); });
    const Route* best = nullptr;
    for (const Route& r : routes) {
        if (r.level == RouteLevel::View && r.owner != activeView_) continue;
        if (r.level == RouteLevel::ChildFrame && r.owner != activeFrame_) continue;
        // The latest registration of a level wins, so a window can take over a command.
        if (!best || r.level <= best->level) best = &r;
    }
    return best;
}

bool CommandTable::HasHandler(int id) { return Find(id) != nullptr; }

CommandState CommandTable::StateOf(int id) {
    CommandState state;
    const Route* route = Find(id);
    if (!route) {
        state.enabled = false;
        return state;
    }
    if (route->update) route->update(state);
    return state;
}

void CommandTable::Dispatch(int id) {
    const Route* route = Find(id);
    if (!route || !StateOf(id).enabled) return;
    const CommandHandler handler = route->handler;  // the handler may register or drop routes
    const bool outer = !dispatching_;
    dispatching_ = true;
    handler();
    emit Dispatched(id);
    if (outer) {
        dispatching_ = false;
        UpdatePass();
    }
}

void CommandTable::UpdatePass() {
    emit Updating();
    for (const auto& [id, action] : actions_) {
        const CommandState state = StateOf(id);
        if (action->isEnabled() != state.enabled) action->setEnabled(state.enabled);
        action->setCheckable(state.checked.has_value());
        if (state.checked && action->isChecked() != *state.checked) action->setChecked(*state.checked);
        const QString text = state.text.value_or(baseTexts_[id]);
        if (action->text() != text) {
            action->setText(text);
            action->setIconText(CommandName(text, action->toolTip()));
        }
    }
}

void CommandTable::AttachShortcuts(QWidget* window) {
    for (const res::Accelerator& a : res::Accelerators()) window->addAction(Action(a.commandId));
}

namespace {

void AddItems(CommandTable& table, QMenu* menu, const std::vector<res::MenuItem>& items) {
    for (const res::MenuItem& item : items) {
        switch (item.kind) {
            case res::MenuItem::Kind::Separator: menu->addSeparator(); break;
            case res::MenuItem::Kind::Command: menu->addAction(table.Action(item.id)); break;
            case res::MenuItem::Kind::Popup: {
                QMenu* sub = menu->addMenu(Translated(kMenuContext, item.text));
                QObject::connect(sub, &QMenu::aboutToShow, &table, &CommandTable::UpdatePass);
                AddItems(table, sub, item.items);
                break;
            }
        }
    }
}

}  // namespace

void CommandTable::BuildMenuBar(QMenuBar* bar, int menuResource) {
    bar->clear();
    for (const res::MenuItem& popup : res::Menu(menuResource)) {
        QMenu* menu = bar->addMenu(Translated(kMenuContext, popup.text));
        connect(menu, &QMenu::aboutToShow, this, &CommandTable::UpdatePass);
        AddItems(*this, menu, popup.items);
    }
}

}  // namespace tarnek::platform
