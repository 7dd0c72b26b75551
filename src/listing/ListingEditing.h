// Editing the program by clicking in the listing, and the Edit, View and Options commands
// that go with it: labels, start address, add or delete a line, breakpoints, the two undo
// commands, code or data entry, showing the pad and the two options. One per listing view.
#pragma once

#include <QObject>
#include <QPoint>

namespace tarnek {

class CSimulatorView;

class CListingEditing : public QObject {
    Q_OBJECT
public:
    // Takes the view's click seam and registers the commands on it; owned by the view.
    explicit CListingEditing(CSimulatorView* view);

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
    void DrawRowNow(int row);
    void ShowPad();
    void HidePad();
    // The hidden pad shown again puts its buttons into the state of the entry mode.
    void RenewPadIfShown();

    CSimulatorView* view_;
};

}  // namespace tarnek
