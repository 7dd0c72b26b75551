// SPDX-License-Identifier: MIT
#include "debugwin/CallStackText.h"

#include "machine/NumberText.h"

namespace tarnek {

CallStackRows CallStackView(const MachineState& m, const CallStack& calls, const ProgramListing& listing,
                            std::uint16_t stackStart, std::size_t maxData) {
    CallStackRows rows;
    const std::vector<CallFrame>& frames = calls.Frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (!FrameLives(*it, m.SP)) continue;
        std::string row = DescribeFrame(*it, listing) + "  [" + FormatHex(it->slot, 4) + "]";
        // XTHL or a store into the stack took the return address away: RET goes elsewhere.
        if (!it->Intact(m)) row += " overwritten: " + FormatHex(ReadWord(m, it->slot), 4);
        rows.calls.push_back(std::move(row));
    }
    // The words between SP and the start, read upwards as POP would take them; a stack
    // start at or below SP leaves none.
    const std::uint32_t depth = static_cast<std::uint16_t>(stackStart - m.SP);
    if (depth >= 0x8000) return rows;
    std::uint32_t offset = 0;
    while (offset < depth && rows.data.size() < maxData) {
        const auto at = static_cast<std::uint16_t>(m.SP + offset);
        const CallFrame* frame = calls.FrameAtSlot(at);
        if (frame && frame->slot == at && FrameLives(*frame, m.SP)) {
            offset += 2;
            continue;
        }
        if (depth - offset == 1) {  // an odd start leaves one byte at the top
            rows.data.push_back(FormatHex(at, 4) + ": " + FormatHex(ReadMemory(m, at), 2));
            break;
        }
        rows.data.push_back(FormatHex(at, 4) + ": " + FormatHex(ReadWord(m, at), 4));
        offset += 2;
    }
    return rows;
}

}  // namespace tarnek
