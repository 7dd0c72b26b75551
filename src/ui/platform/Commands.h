// SPDX-License-Identifier: MIT
// Commands by number: one QAction each, with the menu text, keys, status prompt and tooltip
// of the resources, and handlers routed as the frames are stacked: the active view first,
// then its child frame, the main frame and the application. A command nobody handles is
// disabled. The enabling handlers run before a menu opens and after every command and
// timer tick, so menus and toolbar always show what can be done now.
#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QMenuBar;
class QWidget;

namespace tarnek::platform {

// What an enabling handler may change: like a menu item being prepared.
struct CommandState {
    bool enabled = true;
    std::optional<bool> checked;
    std::optional<QString> text;  // a menu text set at run time
};

using CommandHandler = std::function<void()>;
using UpdateHandler = std::function<void(CommandState&)>;

enum class RouteLevel { View, ChildFrame, MainFrame, Application };

class CommandTable : public QObject {
    Q_OBJECT
public:
    CommandTable();
    ~CommandTable() override;

    // The action of a command, made on first use from the resources.
    QAction* Action(int id);

    // Registers a handler; it is dropped when `owner` is destroyed. View and child-frame
    // handlers act only while their owner is the active view or frame.
    void Register(int id, QObject* owner, RouteLevel level, CommandHandler handler, UpdateHandler update = {});

    void SetActiveView(QObject* view);
    void SetActiveFrame(QObject* frame);
    QObject* ActiveView() const { return activeView_; }

    // Runs a command as a click of its menu item would (nothing when it is disabled).
    void Dispatch(int id);
    // Queries the enabling handlers of every command with an action.
    void UpdatePass();
    // The state the command would show now.
    CommandState StateOf(int id);
    bool HasHandler(int id);

signals:
    // Sent at the start of every update pass.
    void Updating();
    // Sent after a command's handler has run.
    void Dispatched(int id);

public:
    // Adds every action to `window`, so that the accelerators work wherever it has focus.
    void AttachShortcuts(QWidget* window);
    // Fills a menu bar from menu resource 128 or 129.
    void BuildMenuBar(QMenuBar* bar, int menuResource);

private:
    struct Route {
        QPointer<QObject> owner;
        RouteLevel level;
        CommandHandler handler;
        UpdateHandler update;
    };
    const Route* Find(int id);

    std::map<int, QAction*> actions_;
    std::map<int, QString> baseTexts_;
    std::map<int, std::vector<Route>> routes_;
    QPointer<QObject> activeView_;
    QPointer<QObject> activeFrame_;
    bool dispatching_ = false;
};

// The one table of the process.
CommandTable& Commands();

// What a command is called where only its image shows (a toolbar button): the menu text
// without its mnemonic marks, keys and trailing "...", or else the tooltip.
QString CommandName(const QString& menuText, const QString& tooltip);

// The keys of an accelerator text; "Ctrl+Break" is the Pause key with Ctrl, however the
// keyboard reports it.
QList<QKeySequence> KeysOf(std::string_view accelerator);

}  // namespace tarnek::platform
