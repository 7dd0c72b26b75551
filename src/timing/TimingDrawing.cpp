// SPDX-License-Identifier: MIT
#include "timing/TimingDrawing.h"

#include <algorithm>

#include "machine/NumberText.h"
#include "timing/BusSignals.h"
#include "timing/TimingSvg.h"

namespace tarnek {
namespace {

constexpr int kLabelWidth = 96;  // the signal names on the left
constexpr int kStateWidth = 60;
constexpr int kRowHeight = 36;
constexpr int kSwing = 8;  // a waveform's distance from the middle of its row
constexpr int kHeadingHeight = 28;
constexpr int kHeaderRows = 2;  // the cycle labels, then the T-state numbers
constexpr int kBlockGap = 24;
constexpr int kBusSlope = 5;  // the run of a bus value's crossing
constexpr const char* kSignalNames[] = {"CLK", "ALE", "A15-A8", "AD7-AD0", "IO/M", "S1", "S0", "RD", "WR"};
constexpr int kSignalRows = 9;

using Shapes = std::vector<DrawnShape>;

void Line(Shapes& out, int x1, int y1, int x2, int y2, Stroke stroke = Stroke::Wave) {
    out.push_back(DrawnLine{x1, y1, x2, y2, stroke});
}

void Text(Shapes& out, int x, int y, std::string text, TextRole role) {
    out.push_back(DrawnText{x, y, std::move(text), role});
}

void Hatched(Shapes& out, int x1, int x2, int mid) { out.push_back(DrawnHatch{x1, mid - kSwing, x2 - x1, 2 * kSwing}); }

// The state of one line across the T-states of a block, drawn segment by segment.
class LineDrawer {
public:
    LineDrawer(Shapes& out, int mid) : out_(&out), mid_(mid) {}

    // One T-state (or part of it) from x1 to x2 at `level`.
    void Segment(int x1, int x2, Level level) {
        if (level == Level::DontCare) {
            Hatched(*out_, x1, x2, mid_);
            last_ = level;
            return;
        }
        const int y = level == Level::High ? mid_ - kSwing : level == Level::Low ? mid_ + kSwing : mid_;
        // A step between two driven levels is drawn as an edge; into or out of tri-state
        // the line simply moves to the middle.
        if (started_ && last_ != level && last_ != Level::DontCare) Line(*out_, x1, lastY_, x1, y);
        Line(*out_, x1, y, x2, y, level == Level::Float ? Stroke::Float : Stroke::Wave);
        started_ = true;
        last_ = level;
        lastY_ = y;
    }

private:
    Shapes* out_;
    int mid_;
    bool started_ = false;
    Level last_ = Level::Low;
    int lastY_ = 0;
};

// A bus value from x1 to x2: the two crossing lines at each end, the value between.
void BusSpan(Shapes& out, int x1, int x2, int mid, const BusLevel& level) {
    switch (level.kind) {
        case BusLevel::Kind::Float: Line(out, x1, mid, x2, mid, Stroke::Float); return;
        case BusLevel::Kind::DontCare: Hatched(out, x1, x2, mid); return;
        default: break;
    }
    out.push_back(DrawnBusShape{{{{x1, mid},
                                  {x1 + kBusSlope, mid - kSwing},
                                  {x2 - kBusSlope, mid - kSwing},
                                  {x2, mid},
                                  {x2 - kBusSlope, mid + kSwing},
                                  {x1 + kBusSlope, mid + kSwing}}}});
    DrawnText value{(x1 + x2) / 2, mid + 4, FormatHex(level.value, 2), TextRole::Bus};
    value.address = level.kind == BusLevel::Kind::Address;
    out.push_back(std::move(value));
}

// Consecutive T-states with the same bus value become one span.
void DrawBus(Shapes& out, const std::vector<TStateSignals>& states, int x0, int mid, bool high) {
    std::size_t from = 0;
    for (std::size_t k = 1; k <= states.size(); ++k) {
        const BusLevel& first = high ? states[from].addressHigh : states[from].addressData;
        if (k < states.size() && (high ? states[k].addressHigh : states[k].addressData) == first) continue;
        BusSpan(out, x0 + static_cast<int>(from) * kStateWidth, x0 + static_cast<int>(k) * kStateWidth, mid, first);
        from = k;
    }
}

int BlockHeight() { return kHeadingHeight + (kHeaderRows + kSignalRows) * kRowHeight; }

DrawnBlock DrawBlock(const InstructionCycles& entry, int top) {
    DrawnBlock block;
    block.pc = entry.pc;
    block.title = CyclesHeading(entry) + ": " + CyclesText(entry);
    Shapes& out = block.shapes;
    Text(out, 8, top + 18, CyclesHeading(entry) + "   (" + CyclesText(entry) + ")", TextRole::Heading);
    const int rowsTop = top + kHeadingHeight;
    const int rowsBottom = rowsTop + (kHeaderRows + kSignalRows) * kRowHeight;
    auto mid = [&](int row) { return rowsTop + row * kRowHeight + kRowHeight / 2; };
    for (int r = 0; r < kSignalRows; ++r) Text(out, 8, mid(kHeaderRows + r) + 4, kSignalNames[r], TextRole::Signal);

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
        DrawnText label{x + width / 2, mid(0) + 4, "M" + std::to_string(index) + " " + CycleName(cycle.type),
                        TextRole::CycleLabel};
        label.cycle = cycle.type;
        label.tStates = cycle.tStates;
        out.push_back(std::move(label));
        Line(out, x, rowsTop, x, rowsBottom, Stroke::Boundary);
        for (const TStateSignals& s : states) {
            const int x1 = x + (s.number - 1) * kStateWidth;
            const int half = x1 + kStateWidth / 2;
            Text(out, half, mid(1) + 4, "T" + std::to_string(s.number), TextRole::TState);
            Line(out, x1, mid(1) + kSwing + 4, x1, rowsBottom, Stroke::Grid);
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
    Line(out, x, rowsTop, x, rowsBottom, Stroke::Boundary);
    return block;
}

}  // namespace

TimingDrawing DrawTimingDiagram(const std::vector<InstructionCycles>& entries) {
    TimingDrawing drawing;
    int widest = 1;
    for (const InstructionCycles& entry : entries) widest = std::max(widest, entry.TStates());
    drawing.width = kLabelWidth + widest * kStateWidth + 16;
    drawing.height = static_cast<int>(entries.size()) * (BlockHeight() + kBlockGap) + kBlockGap;
    int top = kBlockGap;
    for (const InstructionCycles& entry : entries) {
        drawing.blocks.push_back(DrawBlock(entry, top));
        top += BlockHeight() + kBlockGap;
    }
    return drawing;
}

}  // namespace tarnek
