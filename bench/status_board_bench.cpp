// How usable the Displays window stays while it refreshes many displays at
// real 100 ms ticks: the longest the event loop is held between two of its
// turns, and how long the whole refresh takes (32 displays at once). A quarter of the displays
// never answer. Beside it, the refresh of a single silent display.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <string>

#include "app/frm_displays.h"
#include "bench/bench_panel.h"
#include "bench/ratio_reporter.h"
#include "core/settings.h"
#include "link/link_factory.h"

namespace {

using pavrix::DisplayTable;
using pavrix::LinkSettings;

// n displays from ID 0 on (one: ID 1): every fourth one from ID 1 on a
// panel that never answers, the others on one that answers every ID (ID 0,
// to which no panel answers, is one of them); a single display is a silent one.
bool Configure(int n, pavrix::bench::BenchPanel& answering, pavrix::bench::BenchPanel& silent) {
    if (!answering.ready() || !silent.ready()) {
        return false;
    }
    DisplayTable = {};
    const int first = n == 1 ? 1 : 0;
    for (int id = first; id < first + n; ++id) {
        const bool quiet = id % 4 == 1;
        const quint16 port = quiet ? silent.port() : answering.port();
        DisplayTable[std::size_t(id)] = {2, 80, 1, "127.0.0.1:" + std::to_string(port)};
    }
    LinkSettings.SendMode = "TCPIP";
    LinkSettings.DelayPeriod = 300;
    return true;
}

QStringList AllIds(QStringList arguments) {
    for (int id = 0; id <= 255; ++id) {
        arguments << QStringLiteral("--id") << QString::number(id);
    }
    return arguments;
}

void BM_RefreshDisplays(benchmark::State& state) {
    const int n = int(state.range(0));
    pavrix::bench::BenchPanel answering(AllIds({}));
    pavrix::bench::BenchPanel silent(AllIds({QStringLiteral("--silent")}));
    if (!Configure(n, answering, silent)) {
        state.SkipWithError("the panels did not start");
        return;
    }
    double longestGapMs = 0;
    double seconds = 0;
    for (auto _ : state) {
        pavrix::frmDisplays window(pavrix::LinkFactory::FromSettings());
        window.show();
        QElapsedTimer sinceTurn;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (window.running() && sinceTurn.isValid()) {
                longestGapMs = std::max(longestGapMs, double(sinceTurn.nsecsElapsed()) / 1e6);
            }
            sinceTurn.start();
        });
        turn.start();
        QElapsedTimer whole;
        whole.start();
        // The board polls every display as it opens.
        while (!window.running() && whole.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        while (window.running() && whole.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        if (window.running()) {
            state.SkipWithError("the refresh did not end");
            return;
        }
        seconds = double(whole.nsecsElapsed()) / 1e9;
        const QString summary = window.findChild<QLabel*>(QStringLiteral("lblStatus"))->text();
        const int online = n == 1 ? 0 : n - n / 4;
        if (!summary.startsWith(QString::number(online) + QStringLiteral(" of "))) {
            state.SkipWithError(("unexpected outcome: " + summary).toStdString().c_str());
            return;
        }
    }
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["refresh_s"] = seconds;
}
BENCHMARK(BM_RefreshDisplays)
    ->Arg(1)
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The window answers as soon during a refresh of 256 displays as during
    // one of a single display: the longest turn of its event loop stays of
    // the same size.
    pavrix::bench::AddRatio("BM_RefreshDisplays/256/iterations:1/real_time",
                            "BM_RefreshDisplays/1/iterations:1/real_time", 2.0, "longest_gap_ms");
    return pavrix::bench::RunWithRatios(argc, argv);
}
