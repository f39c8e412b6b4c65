// The schedule download of twelve different 12-line pages to the virtual panel
// over loopback TCP with the real 100 ms timer, against what the wire and the
// fixed pauses need: the raw round trips of its 145 frames and 19 Delay Periods
// (one after each page, three before the schedule frame, four after it).
#include <benchmark/benchmark.h>

#include <QTcpSocket>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_panel.h"
#include "bench/ratio_reporter.h"
#include "core/numeric_value.h"
#include "link/link_frames.h"
#include "link/link_layer.h"
#include "pages/page_transmission.h"
#include "schedules/schedule_transmission.h"
#include "tests/support/await_task.h"

namespace {

constexpr int kDisplayId = 1;
constexpr int kDelayPeriodMs = 300;
constexpr int kPages = pavrix::kPagesPerSchedule;

// The line records of page `page` for a 12x96 panel.
std::vector<std::string> PageRecords(int page) {
    std::vector<std::string> records;
    for (int line = 1; line <= pavrix::kPageLineCount; ++line) {
        const std::string number = std::string(line < 10 ? "0" : "").append(std::to_string(line));
        records.push_back("<L" + number + "><SA><CA>Page " + std::to_string(page) + " line " +
                          number + " <SE><CB>DD MMM YYYY HH:MM");
    }
    return records;
}

std::string PageFileText(int page) {
    std::string text = "*** Pavrix Message File ***\r\nRow = 12\r\nCol = 96\r\n";
    for (const std::string& record : PageRecords(page)) {
        text += record + "\r\n";
    }
    return text;
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

// Twelve entries, one per page, every day at 07:15.
std::string ScheduleFileText(const QTemporaryDir& dir) {
    std::string text =
        "*** Pavrix Schedule File ***\r\nWeek = 0\r\nHour =7\r\nMin =15\r\nRow = 12\r\n"
        "Col = 96\r\nNo of Sequence = 12\r\n";
    for (int page = 1; page <= kPages; ++page) {
        const std::string path = dir.filePath(QStringLiteral("page%1.msg").arg(page)).toStdString();
        text += Padded(path, 100) + "\r\n" + std::to_string(page + 2) + "\r\n" +
                Padded(page % 2 ? "Appear" : "Wipe Left", 20) + "\r\n";
    }
    return text;
}

using pavrix::bench::WriteBytes;

// SendSchFile on one open TCP connection: read and check the schedule and its
// twelve message files, download each page, pause, send the schedule frame.
void ScheduleDownloadTcp(benchmark::State& state) {
    const pavrix::bench::BenchPanel panel({"--id", QString::number(kDisplayId), "--size", "12x96"});
    QTemporaryDir dir;
    bool written = dir.isValid();
    for (int page = 1; written && page <= kPages; ++page) {
        written =
            WriteBytes(dir.filePath(QStringLiteral("page%1.msg").arg(page)), PageFileText(page));
    }
    const QString path = dir.filePath(QStringLiteral("week.sch"));
    written = written && WriteBytes(path, ScheduleFileText(dir));
    if (!panel.ready() || !written) {
        state.SkipWithError("no virtual panel or no files");
        return;
    }
    QTcpSocket client;
    pavrix::TransferTimer timer;  // the windows' 100 ms
    if (!pavrix::bench::ConnectAsDisplay(panel, kDisplayId, kDelayPeriodMs, client)) {
        state.SkipWithError("no connection to the virtual panel");
        return;
    }
    const pavrix::SendStatus status = [](const QString&) {};
    const pavrix::SendNotice notice = [](const QString&) {};
    pavrix::TcpLink link(&client, &timer);
    for (auto _ : state) {
        if (pavrix::AwaitBlocking(pavrix::SendSchFile(link, status, notice, path, kDisplayId,
                                                      "A")) != pavrix::ScheduleSendResult::Sent) {
            state.SkipWithError("the schedule was not acknowledged");
            break;
        }
    }
    pavrix::CloseTcpLink(client);
}
BENCHMARK(ScheduleDownloadTcp)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same 145 frames over a plain blocking socket, each followed by a blocking
// read of its 8-byte acknowledgement, and sleeps of the Delay Period where the
// download pauses.
void RawScheduleRoundTrips(benchmark::State& state) {
    const pavrix::bench::BenchPanel panel({"--id", QString::number(kDisplayId), "--size", "12x96"});
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), panel.port());
    if (!panel.ready() || !client.waitForConnected(2000)) {
        state.SkipWithError("no connection to the virtual panel");
        return;
    }
    std::vector<std::vector<std::string>> pages;
    pavrix::SchedulePlan plan;
    plan.week = '*';
    // Moved in, not copied: g++ 12 at -O3 takes a copy into the empty string
    // for a read of its unset bytes (-Wmaybe-uninitialized).
    plan.hour = std::string("07");
    plan.minute = std::string("15");
    for (int page = 1; page <= kPages; ++page) {
        std::vector<std::string> frames;
        const std::string number = pavrix::PatternDigits(std::to_string(page), 3);
        for (const std::string& record : PageRecords(page)) {
            frames.push_back(pavrix::PageLineFrame(kDisplayId, record, number, false));
        }
        pages.push_back(std::move(frames));
        plan.items.push_back({page - 1, std::int16_t(page + 2), page % 2 ? 'A' : 'E'});
    }
    const std::string scheduleFrame = pavrix::ScheduleFrame(kDisplayId, {'A', 1}, plan);
    const std::size_t ackSize = pavrix::AckFrame(kDisplayId).size();
    const auto roundTrip = [&](const std::string& frame) {
        return pavrix::bench::RawRoundTrip(client, frame, ackSize);
    };
    const auto pause = [](int times) {
        std::this_thread::sleep_for(std::chrono::milliseconds(times * kDelayPeriodMs));
    };
    for (auto _ : state) {
        for (const auto& frames : pages) {
            for (const std::string& frame : frames) {
                if (!roundTrip(frame)) {
                    state.SkipWithError("no acknowledgement");
                    return;
                }
            }
            pause(1);
        }
        pause(3);
        if (!roundTrip(scheduleFrame)) {
            state.SkipWithError("no acknowledgement");
            return;
        }
        pause(4);
    }
}
BENCHMARK(RawScheduleRoundTrips)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The download costs what the wire and the fixed pauses cost, and little more.
    pavrix::bench::AddRatio("ScheduleDownloadTcp/iterations:3",
                            "RawScheduleRoundTrips/iterations:3", 1.05);
    return pavrix::bench::RunWithRatios(argc, argv);
}
