// SPDX-License-Identifier: MIT
// One refresh pass of the debug windows with all five on screen, offscreen: what every step
// and every 100 ms timer tick of a run costs the user-interface thread, widgets included.
// The pass should stay under 2 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "debugwin/DebugViewState.h"
#include "machine/MachineState.h"
#include "ui/debugwin/DebugWindows.h"
#include "ui/listing/SimulatorView.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/MainFrame.h"

namespace {

using namespace tarnek;

struct Screen {
    std::unique_ptr<CMainFrame> frame = std::make_unique<CMainFrame>();
    CSimulatorView* view = frame->NewChild()->View();
    Screen() {
        frame->show();
        for (unsigned a = 0; a < 0x10000; ++a) Machine().memory[a].value = static_cast<std::uint8_t>(a * 7);
        Machine().PC = 0x3010;
        Machine().SP = 0xFFF0;
        DebugWindows& w = view->DebugWindows();
        for (DebugWindow* window : {static_cast<DebugWindow*>(&w.Registers()), static_cast<DebugWindow*>(&w.Memory()),
                                    static_cast<DebugWindow*>(&w.Cycles()), static_cast<DebugWindow*>(&w.Stack()),
                                    static_cast<DebugWindow*>(&w.InputOutput())}) {
            w.Open(*window);
        }
        QApplication::processEvents();
    }
};

// A step during a run: the two field windows, the memory rows around PC, the stack rows
// around PC and SP; the windows repaint what changed.
void BM_GuiRefreshPassDuringRun(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        ++Machine().tStates;
        s.view->UpdateDebugWindows();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GuiRefreshPassDuringRun)->Unit(benchmark::kMicrosecond);

// The worst pass: a new stack pointer and an OUT rebuild the stack and I/O dumps in full.
void BM_GuiRefreshPassStackAndIoRebuilt(benchmark::State& state) {
    Screen s;
    std::uint16_t sp = 0x2100;
    for (auto _ : state) {
        DebugView().stackPointerLoaded = DebugView().portsAccessed = true;
        Machine().SP = DebugView().stackStart = ++sp;
        s.view->UpdateDebugWindows();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GuiRefreshPassStackAndIoRebuilt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
