// The page download of a full 12-line page to the virtual panel over loopback
// TCP with the real 100 ms timer, against what the wire itself needs: twelve
// raw round trips and the Delay Period after the page; and two downloads to
// two panels at once against one.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_panel.h"
#include "bench/ratio_reporter.h"
#include "core/settings.h"
#include "link/link_frames.h"
#include "link/link_layer.h"
#include "pages/page_transfer.h"
#include "pages/page_transmission.h"
#include "tests/support/await_task.h"

namespace {

constexpr int kDisplayId = 1;
constexpr int kDelayPeriodMs = 300;

using pavrix::bench::FullPageFileText;
using pavrix::bench::FullPageRecords;

// SendMsgFile on one open TCP connection: read the file, build the twelve
// frames, send each and wait for its acknowledgement, pause the Delay Period.
void PageDownloadTcp(benchmark::State& state) {
    const pavrix::bench::BenchPanel panel({"--id", QString::number(kDisplayId)});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.msg"));
    if (!panel.ready() || !pavrix::bench::WriteBytes(path, FullPageFileText())) {
        state.SkipWithError("no virtual panel or no message file");
        return;
    }
    QTcpSocket client;
    pavrix::TransferTimer timer;  // the windows' 100 ms
    if (!pavrix::bench::ConnectAsDisplay(panel, kDisplayId, kDelayPeriodMs, client)) {
        state.SkipWithError("no connection to the virtual panel");
        return;
    }
    const pavrix::SendStatus status = [](const QString&) {};
    pavrix::TcpLink link(&client, &timer);
    pavrix::PageFrameStore store;
    for (auto _ : state) {
        if (!pavrix::AwaitBlocking(
                pavrix::SendMsgFile(link, status, path, kDisplayId, "001", 12, 96, store))) {
            state.SkipWithError("the page was not acknowledged");
            break;
        }
    }
    pavrix::CloseTcpLink(client);
}
BENCHMARK(PageDownloadTcp)->Iterations(10)->Unit(benchmark::kMillisecond);

// The same twelve frames over a plain blocking socket, each followed by a
// blocking read of its 8-byte acknowledgement, then a sleep of the Delay Period.
void RawPageRoundTrips(benchmark::State& state) {
    const pavrix::bench::BenchPanel panel({"--id", QString::number(kDisplayId)});
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), panel.port());
    if (!panel.ready() || !client.waitForConnected(2000)) {
        state.SkipWithError("no connection to the virtual panel");
        return;
    }
    std::vector<std::string> frames;
    for (const std::string& record : FullPageRecords()) {
        frames.push_back(pavrix::PageLineFrame(kDisplayId, record, "001", false));
    }
    const std::size_t ackSize = pavrix::AckFrame(kDisplayId).size();
    for (auto _ : state) {
        for (const std::string& frame : frames) {
            if (!pavrix::bench::RawRoundTrip(client, frame, ackSize)) {
                state.SkipWithError("no acknowledgement");
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kDelayPeriodMs));
    }
}
BENCHMARK(RawPageRoundTrips)->Iterations(10)->Unit(benchmark::kMillisecond);

// Page transfers to `count` virtual panels at once, each with its own link
// and 100 ms timer: two take the time of one.
void PageTransfersAtOnce(benchmark::State& state, int count) {
    std::vector<std::unique_ptr<pavrix::bench::BenchPanel>> panels;
    std::vector<std::unique_ptr<QTcpSocket>> probes;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.msg"));
    if (!pavrix::bench::WriteBytes(path, FullPageFileText())) {
        state.SkipWithError("no message file");
        return;
    }
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        const int id = kDisplayId + i;
        panels.push_back(
            std::make_unique<pavrix::bench::BenchPanel>(QStringList{"--id", QString::number(id)}));
        probes.push_back(std::make_unique<QTcpSocket>());
        if (!panels.back()->ready() ||
            !pavrix::bench::ConnectAsDisplay(*panels.back(), id, kDelayPeriodMs, *probes.back())) {
            state.SkipWithError("no virtual panel");
            return;
        }
        pavrix::CloseTcpLink(*probes.back());
        entries.push_back(pavrix::DisplayIdListEntries(true)[std::size_t(i)]);
    }
    pavrix::LinkSettings.SendMode = "TCPIP";
    for (auto _ : state) {
        std::vector<std::unique_ptr<pavrix::PageTransfer>> transfers;
        int ended = 0;
        QEventLoop loop;
        for (const std::string& entry : entries) {
            transfers.push_back(std::make_unique<pavrix::PageTransfer>(
                std::make_unique<pavrix::TcpLink>(), path, entry, "001"));
            QObject::connect(transfers.back().get(), &pavrix::Transfer::finished, &loop, [&] {
                if (++ended == count) {
                    loop.quit();
                }
            });
        }
        for (auto& transfer : transfers) {
            transfer->start();
        }
        if (ended < count) {
            loop.exec();
        }
        for (auto& transfer : transfers) {
            if (transfer->result() != pavrix::TransferResult::Succeeded) {
                state.SkipWithError("a page was not acknowledged");
            }
        }
    }
}
void OnePageTransfer(benchmark::State& state) { PageTransfersAtOnce(state, 1); }
void TwoPageTransfersAtOnce(benchmark::State& state) { PageTransfersAtOnce(state, 2); }
BENCHMARK(OnePageTransfer)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoPageTransfersAtOnce)->Iterations(5)->Unit(benchmark::kMillisecond);

// A hand-made line of 240 KB of graphic fields ("~A~B..."), a date and a
// time among them: the field replacement runs on the window's thread.
std::string GraphicFieldRecord() {
    std::string record = "<L01>DD MMM YYYY HH:MM ";
    while (record.size() < 240 * 1000) {
        record += '~';
        record += char('A' + record.size() % 26);
    }
    return record;
}

void ReplaceFieldsOfALongLine(benchmark::State& state) {
    const std::string record = GraphicFieldRecord();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pavrix::ReplacePageFields(record));
    }
}
BENCHMARK(ReplaceFieldsOfALongLine)->Unit(benchmark::kMicrosecond);

// One pass over the same line that writes each byte out, and "<G" ">" around
// each letter after a "~": what a replacement in one pass costs at least.
void CopyALongLineOnce(benchmark::State& state) {
    const std::string record = GraphicFieldRecord();
    for (auto _ : state) {
        std::string out;
        out.reserve(record.size() + record.size() / 2);
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (record[i] == '~' && i + 1 < record.size()) {
                out += "<G";
                out += record[++i];
                out += '>';
            } else {
                out += record[i];
            }
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(CopyALongLineOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Linear in the line's length: a replacement that moved the rest of the
    // line at every field took seconds here.
    pavrix::bench::AddRatio("ReplaceFieldsOfALongLine", "CopyALongLineOnce", 5.0);
    // The download costs what the wire and the Delay Period cost, and little more.
    pavrix::bench::AddRatio("PageDownloadTcp/iterations:10", "RawPageRoundTrips/iterations:10",
                            1.05);
    // Transfers to two panels run side by side, not one after the other.
    pavrix::bench::AddRatio("TwoPageTransfersAtOnce/iterations:5", "OnePageTransfer/iterations:5",
                            1.2);
    return pavrix::bench::RunWithRatios(argc, argv);
}
