// Editing the program by clicking in the listing, and the Edit, View and Options commands
// that go with it: labels, start address, add or delete a line, breakpoints, the two undo
// commands, code or data entry, showing the pad and the two options. One per listing view.
#pragma once

#include <QPoint>

class QObject;
class QWidget;

namespace tarnek {

class CExecutionCommands;
class ListingSurface;
class PadOrDebugWindows;

class CListingEditing {
public:
    // Registers the commands on `view`, which forwards its clicks here and parents the dialogs.
    CListingEditing(QWidget* view, ListingSurface& listing, PadOrDebugWindows& screens,
                    CExecutionCommands& runControl);

    // A left-button release at a point in listing coordinates.
    void OnClick(QPoint point);

    void OnUndoLastInstruction();
    void OnUndoLastLabel();
    void OnCodeEntry();
    void OnDataEntry();
    void OnMnemonicPad();

private:
    void StartAddressTest(int row);
    void LabelTest(int row);
    void AddOrDeleteTest(int row);
    void BreakpointTest(int row);
    QWidget* view_;
    ListingSurface& listing_;
    PadOrDebugWindows& screens_;
    CExecutionCommands& runControl_;
};

}  // namespace tarnek
