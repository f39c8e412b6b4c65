// The sign server as its clients meet it, with the real 100 ms timers: a full
// page to 64 TCP panels through pavrixd against pavrix-send direct; 255
// displays at once against one, through pavrixd; GET /api/v1/displays of 255
// displays while a 64-display job runs against an idle server; and 1,000 jobs
// accepted in a row (time per accepted job, the server's RSS after them) and
// the store's commit alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_panel.h"
#include "bench/ratio_reporter.h"
#include "server/job_store.h"
#include "tests/support/panel_process.h"
#include "tests/support/server_process.h"

namespace {

using pavrix::testing::FleetProcess;
using pavrix::testing::ServerProcess;

constexpr int kDisplays = 255;  // every ID a panel process plays, 1 to 255
constexpr int kFleetSize = 64;
constexpr int kLatencyRequests = 50;
constexpr int kAcceptedInARow = 1000;
// The benchmark asks for a job's state this often; its answer is the end.
constexpr int kAskEveryMs = 2;

QString Program(const char* name) {
    return QCoreApplication::applicationDirPath() + '/' + QLatin1String(name);
}

// Panels for IDs 1 to 255, a settings file naming them (12 x 96, TCP) and the
// full page, in a folder of the run's own; the server over them.
struct Site {
    QTemporaryDir dir;
    std::unique_ptr<FleetProcess> panels;
    std::unique_ptr<ServerProcess> server;
    QString page;  // the message file's text
    QString pagePath;

    bool Start(int parallel) {
        panels = std::make_unique<FleetProcess>(Program("pavrix-panel"), kDisplays, QStringList{},
                                                1, 20000);
        if (!dir.isValid() || !panels->ready()) {
            return false;
        }
        std::string ini = "[Communication]\r\nSendMode=TCPIP\r\n[Dimension Config]\r\n";
        for (int id = 1; id <= kDisplays; ++id) {
            char key[8];
            std::snprintf(key, sizeof key, "ID%03d", id);
            ini += std::string(key) + "=12x096,Tri," + panels->address(id).toStdString() + "\r\n";
        }
        const std::string text = pavrix::bench::FullPageFileText();
        page = QString::fromLatin1(text.data(), qsizetype(text.size()));
        pagePath = dir.filePath(QStringLiteral("page.msg"));
        if (!pavrix::bench::WriteBytes(settings(), ini) ||
            !pavrix::bench::WriteBytes(pagePath, text)) {
            return false;
        }
        server = std::make_unique<ServerProcess>(
            Program("pavrixd"),
            QStringList{"--settings", settings(), "--state", dir.filePath(QStringLiteral("state")),
                        "--parallel", QString::number(parallel)},
            10000);
        return server->ready();
    }
    QString settings() const { return dir.filePath(QStringLiteral("pavrix.ini")); }

    // A page job to the displays; true once it has ended with every display ok.
    qint64 Submit(const QString& ids) {
        return server->Submit({{"kind", "page"}, {"ids", ids}, {"file", page}, {"page", "001"}});
    }
    bool RunPage(const QString& ids) {
        const qint64 id = Submit(ids);
        const QJsonObject job = server->WaitForJobEnd(id, 60000, kAskEveryMs);
        return id != 0 && job.value(QStringLiteral("state")) == QStringLiteral("done");
    }
};

Site& SharedSite() {
    static Site site;
    static const bool started = site.Start(256);
    if (!started) {
        site.server.reset();
    }
    return site;
}

void PageThroughServer(benchmark::State& state, const QString& ids) {
    Site& site = SharedSite();
    if (!site.server) {
        state.SkipWithError("no panels or no server");
        return;
    }
    for (auto _ : state) {
        if (!site.RunPage(ids)) {
            state.SkipWithError("a page was not acknowledged");
            return;
        }
    }
}
void PageToOneThroughServer(benchmark::State& state) { PageThroughServer(state, "1"); }
void PageTo64ThroughServer(benchmark::State& state) { PageThroughServer(state, "1-64"); }
void PageTo255ThroughServer(benchmark::State& state) { PageThroughServer(state, "1-255"); }

// pavrix-send started as a script starts it, for the same 64 displays at once.
void PageTo64ByPavrixSend(benchmark::State& state) {
    Site& site = SharedSite();
    if (!site.server) {
        state.SkipWithError("no panels or no server");
        return;
    }
    for (auto _ : state) {
        QProcess sender;
        // The event loop runs meanwhile: the panels' output is read, never left to block them.
        QEventLoop loop;
        QObject::connect(&sender, &QProcess::finished, &loop, &QEventLoop::quit);
        sender.start(Program("pavrix-send"), {"--settings", site.settings(), "page", site.pagePath,
                                              "--id", "1-64", "--parallel", "64"});
        loop.exec();
        if (sender.exitCode() != 0) {
            const std::string told =
                "pavrix-send failed: " + sender.readAllStandardOutput().right(300).toStdString();
            state.SkipWithError(told.c_str());
            return;
        }
    }
}
BENCHMARK(PageToOneThroughServer)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PageTo64ThroughServer)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PageTo64ByPavrixSend)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PageTo255ThroughServer)->Iterations(3)->Unit(benchmark::kMillisecond);

// Median and worst of kLatencyRequests GET /api/v1/displays, in ms.
void DisplaysLatency(benchmark::State& state, bool busy) {
    Site& site = SharedSite();
    if (!site.server) {
        state.SkipWithError("no panels or no server");
        return;
    }
    std::vector<double> ms;
    qint64 job = 0;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < kLatencyRequests; ++i) {
            if (busy && (job == 0 ||
                         pavrix::testing::JobEnded(
                             site.server->Request("GET", QStringLiteral("/api/v1/jobs/%1").arg(job))
                                 .object()))) {
                job = site.Submit(QStringLiteral("1-64"));
            }
            QElapsedTimer timer;
            timer.start();
            const auto reply = site.server->Request("GET", QStringLiteral("/api/v1/displays"));
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (reply.status != 200 || reply.array().size() != kDisplays) {
                state.SkipWithError("the displays were not told");
                return;
            }
        }
    }
    if (job != 0) {
        site.server->WaitForJobEnd(job, 60000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}
void DisplaysIdle(benchmark::State& state) { DisplaysLatency(state, false); }
void DisplaysWhile64Run(benchmark::State& state) { DisplaysLatency(state, true); }
BENCHMARK(DisplaysIdle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaysWhile64Run)->Iterations(1)->Unit(benchmark::kMillisecond);

long ResidentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return 0;
}

// One after another, each committed before its 202; they queue on one display.
void AcceptInARow(benchmark::State& state) {
    Site site;
    if (!site.Start(32)) {
        state.SkipWithError("no panels or no server");
        return;
    }
    const long before = ResidentKiB(site.server->pid());
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kAcceptedInARow; ++i) {
            if (site.Submit(QStringLiteral("1")) == 0) {
                state.SkipWithError("a job was refused");
                return;
            }
        }
        ms = double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["ms_per_job"] = ms / kAcceptedInARow;
    state.counters["rss_before_mib"] = double(before) / 1024.0;
    state.counters["rss_after_mib"] = double(ResidentKiB(site.server->pid())) / 1024.0;
}
BENCHMARK(AcceptInARow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The commit alone, in the process: what a 202 waits for on this disk.
void StoreCommit(benchmark::State& state) {
    QTemporaryDir dir;
    pavrix::JobStore store(dir.filePath(QStringLiteral("jobs.sqlite")));
    if (!store.ok()) {
        state.SkipWithError("no store");
        return;
    }
    pavrix::JobRequest request;
    request.kind = pavrix::JobKind::Page;
    request.ids = {1};
    request.file = pavrix::bench::FullPageFileText();
    for (auto _ : state) {
        if (!store.Add(request, QDateTime::currentDateTimeUtc())) {
            state.SkipWithError("a commit failed");
            return;
        }
    }
}
BENCHMARK(StoreCommit)->Iterations(kAcceptedInARow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The server adds little to the transfers themselves.
    pavrix::bench::AddRatio("PageTo64ThroughServer/iterations:5",
                            "PageTo64ByPavrixSend/iterations:5", 1.1);
    // 255 displays at once take the time of one, and little more.
    pavrix::bench::AddRatio("PageTo255ThroughServer/iterations:3",
                            "PageToOneThroughServer/iterations:5", 1.3);
    // Telling the displays stays quick while a job runs.
    pavrix::bench::AddRatio("DisplaysWhile64Run/iterations:1", "DisplaysIdle/iterations:1", 2.0,
                            "median_ms");
    pavrix::bench::AddRatio("DisplaysWhile64Run/iterations:1", "DisplaysIdle/iterations:1", 2.0,
                            "worst_ms");
    return pavrix::bench::RunWithRatios(argc, argv);
}
