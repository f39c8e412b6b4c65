// The link layer's waits: what a failing five-attempt exchange costs the
// processor, and how soon an acknowledgement wait returns once the answer is in.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_panel.h"
#include "bench/ratio_reporter.h"
#include "core/settings.h"
#include "link/async_link.h"
#include "link/commands.h"
#include "link/link_factory.h"
#include "link/link_frames.h"
#include "link/link_layer.h"
#include "tests/support/await_task.h"
#include "tests/support/low_port.h"
#include "tests/support/pty_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sums the processor time of every thread in the process, so it counts helper threads as well as
// the caller. One second and 500000000 ns come out as 1.5.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Measures the processor's share of the wall time that `work` takes.
template <typename Work>
void ReportCpuShare(benchmark::State& state, Work work) {
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        // The processor clock is read just outside the wall clock at the start and just before it
        // at the end. A wait that sleeps adds to `wall` but hardly to `cpu`, so the quotient falls
        // towards 0, while a busy loop on one thread stays near 1.
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = Clock::now();
        work();
        cpu += ProcessCpuSeconds() - cpuBefore;
        wall += std::chrono::duration<double>(Clock::now() - wallBefore).count();
    }
    // Totals are divided once after the loop, which weights iterations by their length. The guard
    // gives 0 instead of dividing by zero when no wall time was recorded.
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}

// Five polls that nobody answers, then the link closed.
void ReportFailingPolls(benchmark::State& state, pavrix::AsyncLink& link) {
    // Starts as true so that only an exchange that ran and reported failure clears it; otherwise
    // the benchmark ends in an error.
    bool acknowledged = true;
    ReportCpuShare(state, [&] {
        acknowledged = pavrix::AwaitBlocking(
            pavrix::ExchangeFrame(link, 1, pavrix::AddressPrefix(1) + "<?>\r\n"));
    });
    // Closing comes after the measurement, so its cost is not part of the share.
    pavrix::AwaitBlocking(link.Close());
    if (acknowledged) {
        state.SkipWithError("a poll was answered");
    }
}

// A settings file in `dir` whose port 1 is the device; empty when it cannot be written.
QString SerialDeviceSettings(const QTemporaryDir& dir, const QString& device) {
    // The caller owns `dir` and must keep it alive while the settings are in use, because
    // QTemporaryDir removes its contents when it is destroyed.
    const QString settings = dir.filePath(QStringLiteral("pavrix.ini"));
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    // The key COM1 pairs with the ComPort value of 1 that the callers set. `file` closes and
    // flushes on return, so the text is on disk before a caller passes the path on.
    file.write("[Serial Devices]\r\nCOM1=" + device.toLocal8Bit() + "\r\n");
    return settings;
}

// A spinning wait: what a wait that polls instead of sleeping costs.
void SpinningWait(benchmark::State& state) {
    ReportCpuShare(state, [] {
        QElapsedTimer clock;
        clock.start();
        // processEvents returns at once when nothing is pending, so the loop keeps the processor
        // busy for the full 300 ms. This gives a share near 1, the baseline for the two
        // five-attempt benchmarks.
        while (clock.elapsed() < 300) {
            QCoreApplication::processEvents();
        }
    });
}
BENCHMARK(SpinningWait)->Iterations(1)->Unit(benchmark::kMillisecond);

// Five polls of a silent panel with the real 100 ms timer: 5 x (1.1 s + 0.3 s).
void SilentPanelFiveAttempts(benchmark::State& state) {
    const pavrix::bench::BenchPanel panel({"--silent"});
    if (!panel.ready()) {
        state.SkipWithError("the virtual panel did not start");
        return;
    }
    // LinkSettings is shared by the whole process and keeps its values between benchmarks, so each
    // one sets what it relies on before it makes its link.
    pavrix::LinkSettings.SendMode = "TCPIP";
    pavrix::LinkSettings.DelayPeriod = 300;
    const std::unique_ptr<pavrix::AsyncLink> link = pavrix::LinkFactory::FromSettings().Make();
    const std::string entry =
        "ID001     2x80     Tri-Color     127.0.0.1:" + std::to_string(panel.port());
    if (pavrix::AwaitBlocking(link->Open(entry)) != pavrix::LinkOpenResult::Opened) {
        state.SkipWithError("no connection to the virtual panel");
        return;
    }
    // By the sum above, the exchange lasts about 7 s. Against a spinning share of 1, the aim of
    // 0.01 in main leaves it about 70 ms of processor time.
    ReportFailingPolls(state, *link);
}
BENCHMARK(SilentPanelFiveAttempts)->Iterations(1)->Unit(benchmark::kMillisecond);

// Five polls over a serial device that has vanished (its pty pair ended).
void VanishedDeviceFiveAttempts(benchmark::State& state) {
    pavrix::testing::PtyPair pty;
    QTemporaryDir dir;
    const QString settings = pty.ok() ? SerialDeviceSettings(dir, pty.first()) : QString();
    if (settings.isEmpty()) {
        state.SkipWithError("no pty pair");
        return;
    }
    pavrix::SetSettingsFilePath(settings);
    pavrix::LinkSettings.SendMode = "RS232";
    pavrix::LinkSettings.ComPort = 1;
    pavrix::LinkSettings.DelayPeriod = 300;
    const std::unique_ptr<pavrix::AsyncLink> link = pavrix::LinkFactory::FromSettings().Make();
    if (pavrix::AwaitBlocking(link->Open({})) != pavrix::LinkOpenResult::Opened) {
        state.SkipWithError("the pty did not open");
        return;
    }
    // The device must exist while the link opens and be gone before the first poll. Stopping the
    // pair earlier would fail the open instead of measuring the attempts.
    pty.Stop();
    ReportFailingPolls(state, *link);
}
BENCHMARK(VanishedDeviceFiveAttempts)->Iterations(1)->Unit(benchmark::kMillisecond);

// The far end of a link, on a thread of its own: reads a frame up to CR LF,
// answers it at once and notes when its answer's last byte was written.
class AnsweringPeer {
public:
    // The thread starts in the constructor's body, when all the members it reads are initialised.
    // The descriptor is borrowed: the owner must keep it open until this object is destroyed, and
    // closes it afterwards.
    AnsweringPeer(int fd, std::string answer) : m_fd(fd), m_answer(std::move(answer)) {
        m_thread = std::thread([this] { Run(); });
    }
    ~AnsweringPeer() {
        // Run checks the flag between polls, so the join waits about 50 ms at most when the line
        // is idle.
        m_stop = true;
        m_thread.join();
    }
    // The time crosses threads as a plain atomic tick count and is rebuilt here. Before the first
    // answer it is the clock's epoch.
    Clock::time_point lastAnswer() const { return Clock::time_point(Clock::duration(m_sent)); }

private:
    void Run() {
        std::string pending;
        char buffer[256];
        while (!m_stop) {
            pollfd ready{m_fd, POLLIN, 0};
            // The timeout bounds how long a stop request goes unnoticed; without it an idle peer
            // would block and the destructor's join would hang.
            if (::poll(&ready, 1, 50) <= 0) {
                continue;
            }
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count <= 0) {
                return;
            }
            // Bytes are kept across reads because a frame may arrive in pieces, or several at
            // once. For "<ID01><?>" with its CR LF, the end is found at 9 and 11 bytes are erased,
            // leaving any following frame for the next pass.
            pending.append(buffer, std::size_t(count));
            for (auto end = pending.find("\r\n"); end != std::string::npos;
                 end = pending.find("\r\n")) {
                pending.erase(0, end + 2);
                if (::write(m_fd, m_answer.data(), m_answer.size()) != ssize_t(m_answer.size())) {
                    return;
                }
                m_sent = Clock::now().time_since_epoch().count();
            }
        }
    }

    int m_fd;
    std::string m_answer;
    std::atomic<bool> m_stop = false;
    std::atomic<Clock::rep> m_sent = 0;
    std::thread m_thread;
};

// Sends a poll and waits for its answer `state` times; reports the median time
// from the answer's last byte to the return of `wait`.
void ReportAckLatency(benchmark::State& state, const AnsweringPeer& peer,
                      const std::function<bool()>& sendAndWait) {
    std::vector<double> latencies;
    for (auto _ : state) {
        if (!sendAndWait()) {
            state.SkipWithError("no acknowledgement");
            return;
        }
        // Read before the vector grows, so that an allocation is not counted as latency. Both
        // times come from the same steady clock and can be subtracted.
        const auto returned = Clock::now();
        latencies.push_back(
            std::chrono::duration<double, std::milli>(returned - peer.lastAnswer()).count());
    }
    // Only the middle element needs its sorted place: with 200 samples that is index 100, the
    // upper of the two middle ones. A few slow wakeups do not shift it as they would a mean.
    std::nth_element(latencies.begin(), latencies.begin() + long(latencies.size() / 2),
                     latencies.end());
    state.counters["median_ms"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
}

// A plain blocking wait on the descriptor: the latency of the system itself.
bool RawSendAndWait(int fd, const std::string& frame, std::size_t answerSize) {
    if (::write(fd, frame.data(), frame.size()) != ssize_t(frame.size())) {
        return false;
    }
    std::size_t received = 0;
    char buffer[64];
    // A stream may split the answer, so 5 bytes and then 3 complete an 8-byte one. The 2000 ms
    // limit applies to each wait, not to the sum.
    while (received < answerSize) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 2000) <= 0) {
            return false;
        }
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            return false;
        }
        received += std::size_t(count);
    }
    return true;
}

const std::string kPoll = "<ID01><?>\r\n";

// A connected loopback pair: the link's end and the peer's end.
struct TcpPair {
    TcpPair() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        port = pavrix::testing::BindLowPort(listener);
        ::listen(listener, 1);
    }
    ~TcpPair() {
        for (int fd : {peer, listener}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    bool Accept() {
        // Blocks until a client connects, so the client must have begun connecting first. The
        // listen backlog lets the connection complete before this call, which is why one thread
        // can play both ends.
        peer = ::accept(listener, nullptr, nullptr);
        return peer >= 0;
    }
    int listener = -1;
    int peer = -1;
    int port = 0;
};

void AckWaitTcp(benchmark::State& state) {
    TcpPair pair;
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), quint16(pair.port));
    if (!pair.Accept() || !client.waitForConnected(2000)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    // Declared after `pair` and so destroyed before it: the thread is joined before the descriptor
    // it reads is closed.
    AnsweringPeer peer(pair.peer, pavrix::AckFrame(1));
    pavrix::TransferTimer timer;
    const pavrix::LinkStop stop;
    ReportAckLatency(state, peer, [&] {
        // The wait starts only if the frame was written. Its display number 1 must match the one
        // in the peer's AckFrame.
        return pavrix::WriteFrame(client, kPoll) &&
               pavrix::AwaitBlocking(pavrix::WaitTcpAck(client, timer, 1, stop)) ==
                   pavrix::AckOutcome::Acknowledged;
    });
}
BENCHMARK(AckWaitTcp)->Iterations(200)->Unit(benchmark::kMicrosecond);

void RawWaitTcp(benchmark::State& state) {
    TcpPair pair;
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(pair.port));
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !pair.Accept()) {
        state.SkipWithError("no loopback connection");
        ::close(client);
        return;
    }
    {
        // The inner scope joins the peer's thread while both sockets are still open.
        AnsweringPeer peer(pair.peer, pavrix::AckFrame(1));
        ReportAckLatency(state, peer, [&] { return RawSendAndWait(client, kPoll, 8); });
    }
    ::close(client);
}
BENCHMARK(RawWaitTcp)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Returns -1 on failure; otherwise the caller must close the descriptor.
int OpenRawPty(const QString& device) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        termios settings{};
        tcgetattr(fd, &settings);
        // Raw mode turns off echo, line buffering and CR to LF translation. With them on, frames
        // would come back to their sender and the peer would not find its CR LF.
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
    return fd;
}

void AckWaitPty(benchmark::State& state) {
    pavrix::testing::PtyPair pty;
    QTemporaryDir dir;
    const QString settings = pty.ok() ? SerialDeviceSettings(dir, pty.first()) : QString();
    const int peerFd = settings.isEmpty() ? -1 : OpenRawPty(pty.second());
    if (peerFd < 0) {
        state.SkipWithError("no pty pair");
        return;
    }
    pavrix::SetSettingsFilePath(settings);
    // SendMode is left alone here, since the port is opened directly and not through LinkFactory.
    pavrix::LinkSettings.ComPort = 1;
    QSerialPort port;
    if (!pavrix::OpenSerialPort(port)) {
        state.SkipWithError("the pty did not open");
        ::close(peerFd);
        return;
    }
    {
        AnsweringPeer peer(peerFd, pavrix::AckFrame(1));
        pavrix::TransferTimer timer;
        const pavrix::LinkStop stop;
        ReportAckLatency(state, peer, [&] {
            return pavrix::WriteFrame(port, kPoll) &&
                   pavrix::AwaitBlocking(pavrix::WaitSerialAck(port, timer, 1, stop)) ==
                       pavrix::AckOutcome::Acknowledged;
        });
    }
    pavrix::CloseSerialPort(port);
    ::close(peerFd);
}
BENCHMARK(AckWaitPty)->Iterations(200)->Unit(benchmark::kMicrosecond);

void RawWaitPty(benchmark::State& state) {
    pavrix::testing::PtyPair pty;
    const int linkFd = pty.ok() ? OpenRawPty(pty.first()) : -1;
    const int peerFd = pty.ok() ? OpenRawPty(pty.second()) : -1;
    if (linkFd >= 0 && peerFd >= 0) {
        AnsweringPeer peer(peerFd, pavrix::AckFrame(1));
        ReportAckLatency(state, peer, [&] { return RawSendAndWait(linkFd, kPoll, 8); });
    } else {
        state.SkipWithError("no pty pair");
    }
    // Either open may have failed alone, so each descriptor is checked by itself. The peer's scope
    // has ended by now, and its thread with it.
    for (int fd : {linkFd, peerFd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}
BENCHMARK(RawWaitPty)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // A wait that sleeps costs a hundredth of one that spins, at most.
    pavrix::bench::AddRatio("SilentPanelFiveAttempts/iterations:1", "SpinningWait/iterations:1",
                            0.01, "cpu_share");
    // The names carry the iteration count that the library appends, so a changed Iterations() call
    // needs the same change here.
    pavrix::bench::AddRatio("VanishedDeviceFiveAttempts/iterations:1", "SpinningWait/iterations:1",
                            0.01, "cpu_share");
    // The acknowledgement wait against a blocking read of the same bytes.
    pavrix::bench::AddRatio("AckWaitTcp/iterations:200", "RawWaitTcp/iterations:200", 20,
                            "median_ms");
    // With a raw median of 0.05 ms, the factor of 20 allows the link's wait 1 ms.
    pavrix::bench::AddRatio("AckWaitPty/iterations:200", "RawWaitPty/iterations:200", 20,
                            "median_ms");
    // Must follow the AddRatio calls, since the ratios are printed at the end of this run.
    return pavrix::bench::RunWithRatios(argc, argv);
}
