// SPDX-License-Identifier: MIT
// The application object: start-up, the recent-file list and the commands that work while
// no program window is open.
#pragma once

#include <QObject>
#include <QSize>
#include <QStringList>
#include <memory>

namespace tarnek {

class CMainFrame;

class CSimulatorApp : public QObject {
    Q_OBJECT
public:
    CSimulatorApp();  // clears the program, as before anything else
    ~CSimulatorApp() override;

    // The start-up sequence for this screen size; false when the program must end (the
    // refusal has been shown). `arguments` are the command line without the program name.
    bool InitInstance(const QStringList& arguments, QSize screenSize);
    // The same with the size of the primary screen.
    bool InitInstance(const QStringList& arguments);

    CMainFrame* MainFrame() const { return mainFrame_.get(); }

    // New and Open while no program window exists.
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();

private:
    std::unique_ptr<CMainFrame> mainFrame_;
};

// The recent-file list under "Quillon Works\Simulator": the newest first, at most four.
QStringList RecentFiles();
void AddRecentFile(const QString& path);

}  // namespace tarnek
