// SPDX-License-Identifier: MIT
// The help window: a short guide for students and the instruction reference, generated
// from the instruction table and the interpreter's counts.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTextBrowser>

namespace tarnek {

// The whole help text as HTML.
QString HelpHtml();

// Where the help window goes on a screen whose free area is `area`: below the top of
// `keepClear` (the menu bar and toolbar) and right of it (the program window), else at the
// right edge of the screen; inside the screen. `frameExtra` is what the window manager's
// frame adds to the window's size. The result is the window's client geometry.
QRect HelpPlace(const QRect& area, const QRect& keepClear, QSize frameExtra);

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void ShowTopic(const QString& anchor);
    // Beside the main window, clear of `keepClear` (global coordinates). Esc and Ctrl+W close it.
    void PlaceBeside(const QWidget* mainWindow, const QRect& keepClear);

private:
    void Place();

    QPointer<const QWidget> mainWindow_;
    QRect keepClear_;
    bool placed_ = true;
};

}  // namespace tarnek
