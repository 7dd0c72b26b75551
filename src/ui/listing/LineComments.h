// SPDX-License-Identifier: MIT
// Typing the comment of a listing line: Edit > Comment... for the line last clicked, and
// Comment... in the line's context menu. The comment is the one the import fills and the
// save, the printout and the export write; the dialog refuses what a program file cannot keep.
#pragma once

#include <QObject>
#include <optional>

namespace tarnek {

class CSimulatorView;

class LineComments : public QObject {
public:
    // Registers Edit > Comment... on `view`, which owns this.
    explicit LineComments(CSimulatorView* view);

    // The line a click chose in the listing shown (code or data), or none.
    void Choose(std::optional<int> line);
    // The Line Comment dialog for line `line` of the listing shown; its comment set on OK.
    void Edit(int line);

private:
    // The chosen line, while it is a line of the listing shown.
    std::optional<int> Chosen() const;

    CSimulatorView* view_;
    std::optional<int> chosen_;
    bool chosenInCode_ = true;
};

}  // namespace tarnek
