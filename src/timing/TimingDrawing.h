// SPDX-License-Identifier: MIT
// A timing diagram as a list of shapes in its own units (about a pixel at 100 %): the one
// drawing that the SVG writer turns into text and the window and the printout paint with
// QPainter, so a diagram on screen, on paper and in a file cannot disagree. One block per
// instruction: its heading, the signal names, the cycle labels ("M1 Opcode Fetch"), the
// T-state numbers, CLK, ALE, A15-A8, AD7-AD0, IO/M, S1, S0, RD and WR as waveforms, the buses'
// values in hexadecimal, tri-state as a dashed line half-way and "don't care" hatched.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "timing/MachineCycles.h"

namespace tarnek {

enum class Stroke : std::uint8_t {
    Wave,      // a driven line, 1.5 wide
    Float,     // a tri-stated line: dashed, half-way between low and high
    Boundary,  // between two machine cycles
    Grid,      // between two T-states: light and dotted
};

struct DrawnLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Stroke stroke = Stroke::Wave;
};

// A bus value: the hexagon whose crossing ends show the bus changing, filled white.
struct DrawnBusShape {
    std::array<std::array<int, 2>, 6> points{};
};

// Lines that carry nothing defined: a box hatched at 45 degrees, 6 units apart.
struct DrawnHatch {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class TextRole : std::uint8_t { Heading, Signal, CycleLabel, TState, Bus };

// Text on its baseline at y. Cycle labels, T-state numbers and bus values are centred on x,
// the rest start at x. Headings are 14 units high and bold, the rest 12.
struct DrawnText {
    int x = 0, y = 0;
    std::string text;
    TextRole role = TextRole::Signal;
    CycleType cycle = CycleType::OpcodeFetch;  // CycleLabel: the cycle it names
    int tStates = 0;                           // CycleLabel: its T-states
    bool address = false;                      // Bus: an address half rather than a byte
};

// One shape of the four, in drawing order (later shapes cover earlier ones).
struct DrawnShape {
    enum class Kind : std::uint8_t { Line, BusShape, Hatch, Text } kind;
    DrawnLine line{};
    DrawnBusShape bus{};
    DrawnHatch hatch{};
    DrawnText text{};

    DrawnShape(DrawnLine l) : kind(Kind::Line), line(l) {}
    DrawnShape(DrawnBusShape b) : kind(Kind::BusShape), bus(b) {}
    DrawnShape(DrawnHatch h) : kind(Kind::Hatch), hatch(h) {}
    DrawnShape(DrawnText t) : kind(Kind::Text), text(std::move(t)) {}
};

// Calls `f` with the shape's own member: the SVG writer and the painter each give an
// overload for the four.
template <typename F>
void VisitShape(const DrawnShape& shape, F&& f) {
    switch (shape.kind) {
        case DrawnShape::Kind::Line: f(shape.line); break;
        case DrawnShape::Kind::BusShape: f(shape.bus); break;
        case DrawnShape::Kind::Hatch: f(shape.hatch); break;
        case DrawnShape::Kind::Text: f(shape.text); break;
    }
}

struct DrawnBlock {
    std::uint16_t pc = 0;
    std::string title;  // "3000 MVI A 32: 2 M-cycles: OF MR, 7 T"
    std::vector<DrawnShape> shapes;
};

struct TimingDrawing {
    int width = 0, height = 0;
    std::vector<DrawnBlock> blocks;
};

inline constexpr int kTimingHeadingSize = 14;
inline constexpr int kTimingTextSize = 12;
inline constexpr int kTimingHatchSpacing = 6;

// The blocks one under the other, with a gap above, between and below them.
TimingDrawing DrawTimingDiagram(const std::vector<InstructionCycles>& entries);

}  // namespace tarnek
