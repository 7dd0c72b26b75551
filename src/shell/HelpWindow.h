// The help window: a short guide for students and the instruction reference, generated
// from the instruction table and the interpreter's counts.
#pragma once

#include <QString>
#include <QTextBrowser>

namespace tarnek {

// The whole help text as HTML.
QString HelpHtml();

class CHelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent = nullptr);
    void ShowTopic(const QString& anchor);
};

}  // namespace tarnek
