// SPDX-License-Identifier: MIT
#include "timing/TimingSvg.h"

#include <algorithm>

#include "entry/Disassembly.h"
#include "machine/NumberText.h"
#include "timing/BusSignals.h"

namespace tarnek {
namespace {

constexpr int kLabelWidth = 96;  // the signal names on the left
constexpr int kStateWidth = 60;
constexpr int kRowHeight = 36;
constexpr int kSwing = 8;  // a waveform's distance from the middle of its row
constexpr int kHeadingHeight = 28;
constexpr int kHeaderRows = 2;  // the cycle labels, then the T-state numbers
constexpr int kBlockGap = 24;
constexpr const char* kSignalNames[] = {"CLK", "ALE", "A15-A8", "AD7-AD0", "IO/M", "S1", "S0", "RD", "WR"};
constexpr int kSignalRows = 9;

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Number(int value) { return std::to_string(value); }

std::string Line(int x1, int y1, int x2, int y2, const char* style = "wave") {
    return "<line class=\"" + std::string(style) + "\" x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" +
           Number(x2) + "\" y2=\"" + Number(y2) + "\"/>\n";
}

std::string Text(int x, int y, const std::string& text, const std::string& cls, const std::string& extra = "") {
    return "<text class=\"" + cls + "\" x=\"" + Number(x) + "\" y=\"" + Number(y) + "\"" + extra + ">" + Escaped(text) +
           "</text>\n";
}

// A hatched box: what textbooks draw where the lines carry nothing defined.
std::string Hatched(int x1, int x2, int mid) {
    return "<rect class=\"dontcare\" x=\"" + Number(x1) + "\" y=\"" + Number(mid - kSwing) + "\" width=\"" +
           Number(x2 - x1) + "\" height=\"" + Number(2 * kSwing) + "\"/>\n";
}

// The state of one line across the T-states of a block, drawn segment by segment.
class LineDrawer {
public:
    LineDrawer(std::string& out, int mid) : out_(out), mid_(mid) {}

    // One T-state (or part of it) from x1 to x2 at `level`.
    void Segment(int x1, int x2, Level level) {
        if (level == Level::DontCare) {
            out_ += Hatched(x1, x2, mid_);
            last_ = level;
            return;
        }
        const int y = level == Level::High ? mid_ - kSwing : level == Level::Low ? mid_ + kSwing : mid_;
        // A step between two driven levels is drawn as an edge; into or out of tri-state
        // the line simply moves to the middle.
        if (started_ && last_ != level && last_ != Level::DontCare) out_ += Line(x1, lastY_, x1, y);
        out_ += Line(x1, y, x2, y, level == Level::Float ? "float" : "wave");
        started_ = true;
        last_ = level;
        lastY_ = y;
    }

private:
    std::string& out_;
    int mid_;
    bool started_ = false;
    Level last_ = Level::Low;
    int lastY_ = 0;
};

// A bus value from x1 to x2: the two crossing lines at each end, the value between.
void BusSpan(std::string& out, int x1, int x2, int mid, const BusLevel& level) {
    switch (level.kind) {
        case BusLevel::Kind::Float: out += Line(x1, mid, x2, mid, "float"); return;
        case BusLevel::Kind::DontCare: out += Hatched(x1, x2, mid); return;
        default: break;
    }
    const int slope = 5;
    const std::string points = Number(x1) + "," + Number(mid) + " " + Number(x1 + slope) + "," + Number(mid - kSwing) +
                               " " + Number(x2 - slope) + "," + Number(mid - kSwing) + " " + Number(x2) + "," +
                               Number(mid) + " " + Number(x2 - slope) + "," + Number(mid + kSwing) + " " +
                               Number(x1 + slope) + "," + Number(mid + kSwing);
    out += "<polygon class=\"bus-value\" points=\"" + points + "\"/>\n";
    const char* kind = level.kind == BusLevel::Kind::Address ? "address" : "data";
    out += Text((x1 + x2) / 2, mid + 4, FormatHex(level.value, 2), "bus", std::string(" data-kind=\"") + kind + "\"");
}

// Consecutive T-states with the same bus value become one span.
void DrawBus(std::string& out, const std::vector<TStateSignals>& states, int x0, int mid, bool high) {
    std::size_t from = 0;
    for (std::size_t k = 1; k <= states.size(); ++k) {
        const BusLevel& first = high ? states[from].addressHigh : states[from].addressData;
        if (k < states.size() && (high ? states[k].addressHigh : states[k].addressData) == first) continue;
        BusSpan(out, x0 + static_cast<int>(from) * kStateWidth, x0 + static_cast<int>(k) * kStateWidth, mid, first);
        from = k;
    }
}

int BlockHeight() { return kHeadingHeight + (kHeaderRows + kSignalRows) * kRowHeight; }

void DrawBlock(std::string& out, const InstructionCycles& entry, int top) {
    out += "<g class=\"instruction\" data-pc=\"" + Number(entry.pc) + "\">\n";
    out += "<title>" + Escaped(CyclesHeading(entry) + ": " + CyclesText(entry)) + "</title>\n";
    out += Text(8, top + 18, CyclesHeading(entry) + "   (" + CyclesText(entry) + ")", "heading");
    const int rowsTop = top + kHeadingHeight;
    auto mid = [&](int row) { return rowsTop + row * kRowHeight + kRowHeight / 2; };
    for (int r = 0; r < kSignalRows; ++r) out += Text(8, mid(kHeaderRows + r) + 4, kSignalNames[r], "signal");

    // One drawer per line for the whole block, so an edge between two cycles is drawn too.
    LineDrawer clk(out, mid(2)), ale(out, mid(3));
    const Level TStateSignals::*lines[] = {&TStateSignals::ioM, &TStateSignals::s1, &TStateSignals::s0,
                                           &TStateSignals::rd, &TStateSignals::wr};
    std::vector<LineDrawer> drawers;
    for (int r = 0; r < 5; ++r) drawers.emplace_back(out, mid(6 + r));
    int x = kLabelWidth;
    int index = 0;
    for (const MachineCycle& cycle : entry) {
        ++index;
        const std::vector<TStateSignals> states = SignalsOf(cycle);
        const int width = cycle.tStates * kStateWidth;
        const std::string label = "M" + Number(index) + " " + CycleName(cycle.type);
        out +=
            Text(x + width / 2, mid(0) + 4, label, "cycle-label",
                 std::string(" data-type=\"") + CycleCode(cycle.type) + "\" data-t=\"" + Number(cycle.tStates) + "\"");
        out += Line(x, rowsTop, x, rowsTop + (kHeaderRows + kSignalRows) * kRowHeight, "boundary");
        for (const TStateSignals& s : states) {
            const int x1 = x + (s.number - 1) * kStateWidth;
            const int half = x1 + kStateWidth / 2;
            out += Text(half, mid(1) + 4, "T" + Number(s.number), "tstate");
            out += Line(x1, mid(1) + kSwing + 4, x1, rowsTop + (kHeaderRows + kSignalRows) * kRowHeight, "grid");
            clk.Segment(x1, half, Level::High);
            clk.Segment(half, x1 + kStateWidth, Level::Low);
            ale.Segment(x1, half, s.ale);
            ale.Segment(half, x1 + kStateWidth, Level::Low);
            for (int r = 0; r < 5; ++r) drawers[static_cast<std::size_t>(r)].Segment(x1, x1 + kStateWidth, s.*lines[r]);
        }
        DrawBus(out, states, x, mid(4), true);
        DrawBus(out, states, x, mid(5), false);
        x += width;
    }
    out += Line(x, rowsTop, x, rowsTop + (kHeaderRows + kSignalRows) * kRowHeight, "boundary");
    out += "</g>\n";
}

}  // namespace

std::string CyclesHeading(const InstructionCycles& cycles) {
    if (cycles.acknowledge)
        return std::string(InterruptName(*cycles.acknowledge)) + " acknowledge at " + FormatHex(cycles.pc, 4);
    return FormatHex(cycles.pc, 4) + " " + DescribeInstruction(cycles.opcode, cycles.byte2, cycles.byte3);
}

std::string TimingDiagramSvg(const std::vector<InstructionCycles>& entries) {
    int widest = 1;
    for (const InstructionCycles& entry : entries) widest = std::max(widest, entry.TStates());
    const int width = kLabelWidth + widest * kStateWidth + 16;
    const int height = static_cast<int>(entries.size()) * (BlockHeight() + kBlockGap) + kBlockGap;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
        "\" role=\"img\">\n"
        "<title>8085 timing diagram</title>\n"
        "<defs><pattern id=\"hatch\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\"><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#555\" "
        "stroke-width=\"1\"/></pattern></defs>\n"
        "<style>\n"
        "text { font-family: sans-serif; font-size: 12px; fill: #000; }\n"
        "text.heading { font-size: 14px; font-weight: bold; }\n"
        "text.cycle-label, text.tstate, text.bus { text-anchor: middle; }\n"
        "line.wave { stroke: #000; stroke-width: 1.5; }\n"
        "line.float { stroke: #000; stroke-width: 1; stroke-dasharray: 4 3; }\n"
        "line.boundary { stroke: #000; stroke-width: 1; }\n"
        "line.grid { stroke: #bbb; stroke-width: 0.5; stroke-dasharray: 2 3; }\n"
        "polygon.bus-value { fill: #fff; stroke: #000; stroke-width: 1.5; }\n"
        "rect.dontcare { fill: url(#hatch); stroke: #000; stroke-width: 1; }\n"
        "</style>\n"
        "<rect x=\"0\" y=\"0\" width=\"" +
        Number(width) + "\" height=\"" + Number(height) + "\" fill=\"#fff\"/>\n";
    int top = kBlockGap;
    for (const InstructionCycles& entry : entries) {
        DrawBlock(out, entry, top);
        top += BlockHeight() + kBlockGap;
    }
    out += "</svg>\n";
    return out;
}

}  // namespace tarnek
