// pavrix-send as a script starts it: a full 12-line page to 256 TCP displays
// of one virtual-panel process at once (--parallel 256) against the same page
// to one display, real 100 ms timers, the program's start and exit included.
// Beside the time of the whole run, first_frame_ms is the time from the start
// to the first frame at a panel: what the run spends before it sends.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "bench/bench_panel.h"
#include "bench/ratio_reporter.h"
#include "tests/support/panel_process.h"

namespace {

using pavrix::testing::FleetProcess;

constexpr int kFleetSize = 256;

// Displays firstId to firstId + count - 1 of the fleet, 12 x 96, tri-colour.
std::string SettingsText(const FleetProcess& fleet) {
    std::string text = "[Dimension Config]\r\n";
    for (int id = fleet.firstId(); id < fleet.firstId() + fleet.count(); ++id) {
        const std::string number = std::to_string(id);
        text += "ID" + std::string(3 - number.size(), '0') + number + "=12x096,Tri," +
                fleet.address(id).toStdString() + "\r\n";
    }
    return text + "[Communication]\r\nSendMode=TCPIP\r\nDelay Period=300\r\n";
}

void PageBySend(benchmark::State& state, int count) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.msg"));
    const QString settings = dir.filePath(QStringLiteral("pavrix.ini"));
    // IDs 0 to 255: every ID there is.
    FleetProcess fleet(QCoreApplication::applicationDirPath() + QStringLiteral("/pavrix-panel"),
                       count, {}, count == kFleetSize ? 0 : 1, 20000);
    if (!fleet.ready() || !pavrix::bench::WriteBytes(page, pavrix::bench::FullPageFileText()) ||
        !pavrix::bench::WriteBytes(settings, SettingsText(fleet))) {
        state.SkipWithError("no virtual panels, no message file or no settings file");
        return;
    }
    const QString ids =
        QString::number(fleet.firstId()) + "-" + QString::number(fleet.firstId() + count - 1);
    double firstFrameMs = 0;
    for (auto _ : state) {
        const int framesBefore = int(fleet.panel().FrameLines().size());
        QElapsedTimer clock;
        clock.start();
        QProcess sender;
        sender.start(QCoreApplication::applicationDirPath() + QStringLiteral("/pavrix-send"),
                     {"--settings", settings, "--parallel", QString::number(count), "page", page,
                      "--id", ids});
        if (!fleet.panel().WaitForFrames(framesBefore + 1, 20000)) {
            state.SkipWithError("no frame reached a panel");
            return;
        }
        firstFrameMs += double(clock.nsecsElapsed()) / 1e6;
        // The panel's output is read while the run goes on: a full pipe would
        // stop the panel, and its answers with it.
        const int lines = int(pavrix::bench::FullPageRecords().size());
        if (!fleet.panel().WaitForFrames(framesBefore + count * lines, 60000)) {
            state.SkipWithError("not every line reached its panel");
            return;
        }
        if (!sender.waitForFinished(60000) || sender.exitStatus() != QProcess::NormalExit ||
            sender.exitCode() != 0) {
            state.SkipWithError(
                ("pavrix-send failed: " + sender.readAllStandardError()).toStdString().c_str());
            return;
        }
    }
    state.counters["first_frame_ms"] = firstFrameMs / double(state.iterations());
}

void PageToOneDisplayBySend(benchmark::State& state) { PageBySend(state, 1); }
void PageTo256DisplaysBySend(benchmark::State& state) { PageBySend(state, kFleetSize); }
BENCHMARK(PageToOneDisplayBySend)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PageTo256DisplaysBySend)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    pavrix::bench::AddRatio("PageTo256DisplaysBySend/iterations:5/real_time",
                            "PageToOneDisplayBySend/iterations:5/real_time", 1.3);
    return pavrix::bench::RunWithRatios(argc, argv);
}
