// SPDX-License-Identifier: MIT
#include "ui/listing/LineComments.h"

#include "listing/ListingRowText.h"
#include "listing/ProgramListing.h"
#include "ui/listing/EditingDialogs.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/Commands.h"
#include "ui/resources/CommandIds.h"

namespace tarnek {

LineComments::LineComments(CSimulatorView* view) : QObject(view), view_(view) {
    platform::Commands().Register(
        cmd::kLineComment, view, platform::RouteLevel::View,
        [this] {
            if (const auto line = Chosen()) Edit(*line);
        },
        [this](platform::CommandState& s) { s.enabled = Chosen().has_value(); });
}

void LineComments::Choose(std::optional<int> line) {
    chosen_ = line;
    chosenInCode_ = Listing().codeEntry;
}

std::optional<int> LineComments::Chosen() const {
    const ProgramListing& l = Listing();
    if (!chosen_ || chosenInCode_ != l.codeEntry) return std::nullopt;
    // A line being entered has no text yet to comment; one opened by an insert neither.
    const int lines = l.codeEntry ? l.codeCursor : l.dataCursor;
    if (*chosen_ < 0 || *chosen_ >= lines) return std::nullopt;
    return chosen_;
}

void LineComments::Edit(int line) {
    ProgramListing& l = Listing();
    const int lines = l.codeEntry ? l.codeCursor : l.dataCursor;
    if (line < 0 || line >= lines) return;
    const bool code = l.codeEntry;
    std::string& comment = code ? l.codeLines[line].comment : l.dataLines[line].comment;
    const auto typed = CCommentDlg::Ask(RowText(l, line), comment, view_);
    // The listing shown may have changed while the dialog was open (it is modal, so only
    // a window of ours could have); then the line is not the one asked about.
    if (!typed || Listing().codeEntry != code) return;
    comment = *typed;
    view_->RepaintRow(line);
}

}  // namespace tarnek
