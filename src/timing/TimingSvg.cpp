// SPDX-License-Identifier: MIT
#include "timing/TimingSvg.h"

#include "entry/Disassembly.h"
#include "machine/NumberText.h"
#include "timing/TimingDrawing.h"

namespace tarnek {
namespace {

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

const char* StrokeClass(Stroke stroke) {
    switch (stroke) {
        case Stroke::Wave: return "wave";
        case Stroke::Float: return "float";
        case Stroke::Boundary: return "boundary";
        case Stroke::Grid: return "grid";
    }
    return "wave";
}

const char* TextClass(TextRole role) {
    switch (role) {
        case TextRole::Heading: return "heading";
        case TextRole::Signal: return "signal";
        case TextRole::CycleLabel: return "cycle-label";
        case TextRole::TState: return "tstate";
        case TextRole::Bus: return "bus";
    }
    return "signal";
}

// One shape as an SVG element; the classes and data attributes are what readers find it by.
struct ShapeWriter {
    std::string& out;

    void operator()(const DrawnLine& l) const {
        out += "<line class=\"" + std::string(StrokeClass(l.stroke)) + "\" x1=\"" + Number(l.x1) + "\" y1=\"" +
               Number(l.y1) + "\" x2=\"" + Number(l.x2) + "\" y2=\"" + Number(l.y2) + "\"/>\n";
    }
    void operator()(const DrawnBusShape& s) const {
        std::string points;
        for (const auto& [x, y] : s.points) {
            if (!points.empty()) points += ' ';
            points += Number(x) + "," + Number(y);
        }
        out += "<polygon class=\"bus-value\" points=\"" + points + "\"/>\n";
    }
    void operator()(const DrawnHatch& h) const {
        out += "<rect class=\"dontcare\" x=\"" + Number(h.x) + "\" y=\"" + Number(h.y) + "\" width=\"" +
               Number(h.width) + "\" height=\"" + Number(h.height) + "\"/>\n";
    }
    void operator()(const DrawnText& t) const {
        std::string extra;
        if (t.role == TextRole::CycleLabel)
            extra = std::string(" data-type=\"") + CycleCode(t.cycle) + "\" data-t=\"" + Number(t.tStates) + "\"";
        if (t.role == TextRole::Bus) extra = std::string(" data-kind=\"") + (t.address ? "address" : "data") + "\"";
        out += "<text class=\"" + std::string(TextClass(t.role)) + "\" x=\"" + Number(t.x) + "\" y=\"" + Number(t.y) +
               "\"" + extra + ">" + Escaped(t.text) + "</text>\n";
    }
};

}  // namespace

std::string CyclesHeading(const InstructionCycles& cycles) {
    if (cycles.acknowledge)
        return std::string(InterruptName(*cycles.acknowledge)) + " acknowledge at " + FormatHex(cycles.pc, 4);
    return FormatHex(cycles.pc, 4) + " " + DescribeInstruction(cycles.opcode, cycles.byte2, cycles.byte3);
}

std::string TimingDiagramSvg(const std::vector<InstructionCycles>& entries) {
    const TimingDrawing drawing = DrawTimingDiagram(entries);
    const std::string width = Number(drawing.width);
    const std::string height = Number(drawing.height);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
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
        width + "\" height=\"" + height + "\" fill=\"#fff\"/>\n";
    const ShapeWriter writer{out};
    for (const DrawnBlock& block : drawing.blocks) {
        out += "<g class=\"instruction\" data-pc=\"" + Number(block.pc) + "\">\n";
        out += "<title>" + Escaped(block.title) + "</title>\n";
        for (const DrawnShape& shape : block.shapes) VisitShape(shape, writer);
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace tarnek
