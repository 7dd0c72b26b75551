// SPDX-License-Identifier: MIT
// One repaint of a 32768-line code listing, as the view paints it on screen, and the time
// from the application object to the first painted listing. Runs offscreen by itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardPaths>

#include "listing/ProgramListing.h"
#include "program/ProgramReset.h"
#include "ui/listing/SimulatorView.h"
#include "ui/platform/ScriptedUser.h"
#include "ui/shell/ChildFrame.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/SimulatorApp.h"

namespace {

using namespace tarnek;

void FillListing() {
    ProgramListing& l = Listing();
    for (int i = 0; i < kMaxListingLines; ++i) {
        CodeLine& line = l.codeLines[i];
        line.length = 3;
        line.address = static_cast<std::uint16_t>(0x3000 + 3 * i);
        line.mnemonic = "LXI H 2050";
        line.bytes = {0x21, 0x50, 0x20};
        line.breakpoint = (i % 7) == 0;
        if (i % 50 == 0) line.label = "L" + std::to_string(i % 10000);
    }
    l.codeCount = l.codeCursor = kMaxListingLines;
    l.codeNext = static_cast<std::uint16_t>(0x3000 + 3 * kMaxListingLines);
}

// Paints the view's viewport into an image, a whole viewport each time, at the listing's middle.
void BM_RepaintFullListing(benchmark::State& state) {
    platform::ScriptedUser user;
    CSimulatorApp app;
    app.InitInstance({}, QSize(1024, 768));
    CSimulatorView* view = app.MainFrame()->ActiveView();
    FillListing();
    view->grab();  // the row count grows to hold every line
    view->ScrollToPosition(view->verticalScrollBar()->maximum() / 2);
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        view->DrawVisible(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["rows"] = view->RowCount();
    ResetProgram();
}
BENCHMARK(BM_RepaintFullListing)->Unit(benchmark::kMicrosecond);

// The same through Qt's own paint path: the event, the backing image and the widget tree.
void BM_GrabViewport(benchmark::State& state) {
    platform::ScriptedUser user;
    CSimulatorApp app;
    app.InitInstance({}, QSize(1024, 768));
    CSimulatorView* view = app.MainFrame()->ActiveView();
    FillListing();
    view->grab();
    view->ScrollToPosition(view->verticalScrollBar()->maximum() / 2);
    for (auto _ : state) benchmark::DoNotOptimize(view->viewport()->grab());
    ResetProgram();
}
BENCHMARK(BM_GrabViewport)->Unit(benchmark::kMicrosecond);

// Application object to the listing's first paint event.
void BM_StartToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        platform::ScriptedUser user;
        CSimulatorApp app;
        app.InitInstance({}, QSize(1024, 768));
        CSimulatorView* view = app.MainFrame()->ActiveView();
        bool painted = false;
        struct Watch : QObject {
            bool* painted;
            explicit Watch(bool* p) : painted(p) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) *painted = true;
                return false;
            }
        } watch(&painted);
        view->viewport()->installEventFilter(&watch);
        while (!painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        view->viewport()->removeEventFilter(&watch);
    }
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
