// Many displays at once through FleetRun, with the real 100 ms timers: a full
// 12-line page to 64 TCP displays of one virtual-panel process against the same
// page to one display, and the status of 64 displays of which 16 never answer
// against one display that never answers (five attempts of about 1.1 s each).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_panel.h"
#include "bench/ratio_reporter.h"
#include "core/settings.h"
#include "link/async_link.h"
#include "link/link_factory.h"
#include "pages/page_transfer.h"
#include "tests/support/panel_process.h"
#include "transfer/fleet_run.h"
#include "transfer/status_transfer.h"

namespace {

using pavrix::testing::FleetProcess;

constexpr int kFleetSize = 64;
constexpr int kSilentCount = 16;
constexpr int kDelayPeriodMs = 300;

QString PanelProgram() { return QCoreApplication::applicationDirPath() + "/pavrix-panel"; }

std::unique_ptr<FleetProcess> StartFleet(int count, int firstId, const QStringList& arguments) {
    return std::make_unique<FleetProcess>(PanelProgram(), count, arguments, firstId, 10000);
}

// Configures the displays of the fleets (12 x 96, tri-colour, over TCP) and no
// other; their display-ID list entries in ID order.
std::vector<pavrix::FleetDisplay> Configure(const std::vector<const FleetProcess*>& fleets) {
    pavrix::DisplayTable = {};
    pavrix::LinkSettings = {};
    pavrix::LinkSettings.SendMode = "TCPIP";
    pavrix::LinkSettings.DelayPeriod = kDelayPeriodMs;
    for (const FleetProcess* fleet : fleets) {
        for (int id = fleet->firstId(); id < fleet->firstId() + fleet->count(); ++id) {
            pavrix::DisplayTable[std::size_t(id)] = {12, 96, 1, fleet->address(id).toStdString()};
        }
    }
    std::vector<pavrix::FleetDisplay> displays;
    for (const std::string& entry : pavrix::DisplayIdListEntries(true)) {
        displays.push_back({pavrix::ParseDisplayIdEntry(entry).id, entry});
    }
    return displays;
}

// One run over every display; the outcomes once all have ended.
std::vector<pavrix::FleetOutcome> RunFleet(const std::vector<pavrix::FleetDisplay>& displays,
                                           int parallel,
                                           const pavrix::FleetRun::MakeTransfer& make) {
    pavrix::FleetRun run(displays, pavrix::LinkKind::Tcp, parallel, make);
    QEventLoop loop;
    QObject::connect(&run, &pavrix::FleetRun::finished, &loop, &QEventLoop::quit);
    run.start();
    loop.exec();
    return run.outcomes();
}

// How many ended as `result`.
int Count(const std::vector<pavrix::FleetOutcome>& outcomes, pavrix::TransferResult result) {
    return int(std::count_if(outcomes.begin(), outcomes.end(), [result](const auto& outcome) {
        return outcome.ended && outcome.result == result;
    }));
}

// The page of the send dialog, page 001, to `count` displays of one process,
// `parallel` at once.
void PageToDisplays(benchmark::State& state, int count, int parallel) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.msg"));
    const auto fleet = StartFleet(count, 1, {});
    if (!fleet->ready() || !pavrix::bench::WriteBytes(path, pavrix::bench::FullPageFileText())) {
        state.SkipWithError("no virtual panels or no message file");
        return;
    }
    const auto displays = Configure({fleet.get()});
    const auto make = [&path](std::size_t, const pavrix::FleetDisplay& display) {
        return std::make_unique<pavrix::PageTransfer>(pavrix::LinkFactory::FromSettings().Make(),
                                                      path, display.entry, "001");
    };
    for (auto _ : state) {
        const auto outcomes = RunFleet(displays, parallel, make);
        if (Count(outcomes, pavrix::TransferResult::Succeeded) != count) {
            state.SkipWithError("a page was not acknowledged");
            return;
        }
    }
}
void PageToOneDisplay(benchmark::State& state) { PageToDisplays(state, 1, 1); }
// All 64 at once, as --parallel 64 asks.
void PageTo64DisplaysAllAtOnce(benchmark::State& state) {
    PageToDisplays(state, kFleetSize, kFleetSize);
}
// By the default of 32 at once: two turns.
void PageTo64DisplaysByDefault(benchmark::State& state) {
    PageToDisplays(state, kFleetSize, pavrix::kDefaultFleetParallel);
}
BENCHMARK(PageToOneDisplay)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PageTo64DisplaysAllAtOnce)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PageTo64DisplaysByDefault)->Iterations(5)->Unit(benchmark::kMillisecond);

// The status of `answering` displays of one process and `silent` ones of
// another that never answers (the highest IDs), by the default 32 at once.
void StatusOfDisplays(benchmark::State& state, int answering, int silent) {
    std::vector<std::unique_ptr<FleetProcess>> fleets;
    if (answering > 0) {
        fleets.push_back(StartFleet(answering, 1, {}));
    }
    fleets.push_back(StartFleet(silent, answering + 1, {"--silent"}));
    std::vector<const FleetProcess*> started;
    for (const auto& fleet : fleets) {
        if (!fleet->ready()) {
            state.SkipWithError("no virtual panels");
            return;
        }
        started.push_back(fleet.get());
    }
    const auto displays = Configure(started);
    const auto make = [](std::size_t, const pavrix::FleetDisplay& display) {
        return std::make_unique<pavrix::StatusTransfer>(pavrix::LinkFactory::FromSettings().Make(),
                                                        display.entry);
    };
    for (auto _ : state) {
        const auto outcomes = RunFleet(displays, pavrix::kDefaultFleetParallel, make);
        if (Count(outcomes, pavrix::TransferResult::Succeeded) != answering ||
            Count(outcomes, pavrix::TransferResult::Failed) != silent) {
            state.SkipWithError("a display answered that should not, or the other way round");
            return;
        }
    }
}
void StatusOfOneSilentDisplay(benchmark::State& state) { StatusOfDisplays(state, 0, 1); }
void StatusOf64With16Silent(benchmark::State& state) {
    StatusOfDisplays(state, kFleetSize - kSilentCount, kSilentCount);
}
BENCHMARK(StatusOfOneSilentDisplay)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StatusOf64With16Silent)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // 64 displays at once take the time of one, and little more.
    pavrix::bench::AddRatio("PageTo64DisplaysAllAtOnce/iterations:5",
                            "PageToOneDisplay/iterations:5", 1.3);
    // By 32 at once they take two turns, each the time of one and little more.
    pavrix::bench::AddRatio("PageTo64DisplaysByDefault/iterations:5",
                            "PageToOneDisplay/iterations:5", 2.6);
    // The silent displays wait side by side, and the others pass beside them.
    pavrix::bench::AddRatio("StatusOf64With16Silent/iterations:3",
                            "StatusOfOneSilentDisplay/iterations:3", 1.3);
    return pavrix::bench::RunWithRatios(argc, argv);
}
