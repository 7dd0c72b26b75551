// SPDX-License-Identifier: MIT
// View > Zoom In, Zoom Out and Actual Size: the whole program at 100 % to 300 %, for a
// projector or a large screen, remembered for the next start.
#pragma once

#include <QFont>
#include <QObject>
#include <utility>
#include <vector>

namespace tarnek {

class CMainFrame;

// The zoom kept in the profile (100 when none is kept), and keeping one.
int SavedZoomPercent();
void SaveZoomPercent(int percent);

class ZoomCommands : public QObject {
    Q_OBJECT
public:
    // Registers the three commands on the frame and follows every zoom change there: the
    // application font, the toolbar images and the program windows' sizes.
    explicit ZoomCommands(CMainFrame* frame);

    void OnZoomIn();
    void OnZoomOut();
    void OnActualSize();

private:
    void Apply(double factor);

    CMainFrame* frame_;
    QFont baseFont_;  // the application font at 100 %
    // The fonts the platform gives some kinds of widget (menus, the status bar, window
    // titles) at 100 %: they would not follow the application font.
    std::vector<std::pair<const char*, QFont>> classFonts_;
};

}  // namespace tarnek
