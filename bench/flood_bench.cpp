// The memory that a poll takes against a loopback peer that streams bytes
// without end, against the same poll of a peer that stays silent: pavrix-send
// (its peak, VmHWM) and the command dialog (what its poll adds to the peak of
// this process). Real 100 ms ticks: each poll runs its five attempts, 7.3 s.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "bench/ratio_reporter.h"
#include "core/settings.h"
#include "link/link_factory.h"
#include "tests/support/hostile_peer.h"
#include "tests/support/low_port.h"
#include "transfer/frm_command.h"

namespace {

using pavrix::testing::FloodingPeer;

// A loopback port that the peer of `flood` serves: flooding, or silent (the
// system accepts the connection and nobody writes).
class Peer {
public:
    explicit Peer(bool flood) {
        if (flood) {
            m_flood = std::make_unique<FloodingPeer>();
            m_port = m_flood->port();
        } else {
            m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
            m_port = pavrix::testing::BindLowPort(m_listener);
            ::listen(m_listener, 4);
        }
    }
    ~Peer() {
        if (m_listener >= 0) {
            ::close(m_listener);
        }
    }
    int port() const { return m_port; }

private:
    std::unique_ptr<FloodingPeer> m_flood;
    int m_listener = -1;
    int m_port = 0;
};

double Mib(std::int64_t kib) { return double(kib) / 1024.0; }

void SenderPoll(benchmark::State& state, bool flood) {
    QTemporaryDir dir;
    const Peer peer(flood);
    const QString settings = dir.filePath(QStringLiteral("pavrix.ini"));
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no settings file");
        return;
    }
    file.write(QByteArray("[Dimension Config]\r\nID001=2x080,Tri,127.0.0.1:") +
               QByteArray::number(peer.port()) + "\r\n[Communication]\r\nSendMode=TCPIP\r\n");
    file.close();
    std::int64_t peak = 0;
    for (auto _ : state) {
        const auto run =
            pavrix::testing::RunSenderWatchingMemory({"--settings", settings, "poll", "--id", "1"});
        if (run.result.out != "Polling error!\n") {
            state.SkipWithError("the poll did not fail as against a silent panel");
            return;
        }
        peak = run.peakKib;
    }
    state.counters["peak_mib"] = Mib(peak);
}

void DialogPoll(benchmark::State& state, bool flood) {
    const Peer peer(flood);
    pavrix::LinkSettings.SendMode = "TCPIP";
    pavrix::LinkSettings.DelayPeriod = 300;
    pavrix::DisplayTable = {};
    pavrix::DisplayTable[1] = {2, 80, 1, "127.0.0.1:" + std::to_string(peer.port())};
    double added = 0;
    for (auto _ : state) {
        pavrix::frmCommand dialog(pavrix::LinkFactory::FromSettings());
        dialog.show();
        const std::int64_t before = pavrix::testing::PeakMemoryKib(::getpid());
        dialog.findChild<QPushButton*>(QStringLiteral("butSend"))->click();
        added = Mib(pavrix::testing::PeakMemoryKib(::getpid()) - before);
    }
    state.counters["added_mib"] = added;
}

void QuietSenderPoll(benchmark::State& state) { SenderPoll(state, false); }
void FloodedSenderPoll(benchmark::State& state) { SenderPoll(state, true); }
// The quiet poll first: the process's peak then holds everything a poll needs.
void QuietDialogPoll(benchmark::State& state) { DialogPoll(state, false); }
void FloodedDialogPoll(benchmark::State& state) { DialogPoll(state, true); }
BENCHMARK(QuietSenderPoll)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FloodedSenderPoll)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QuietDialogPoll)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FloodedDialogPoll)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A flood costs pavrix-send a few MB at most over what a silent panel does.
    pavrix::bench::AddRatio("FloodedSenderPoll/iterations:1", "QuietSenderPoll/iterations:1", 1.5,
                            "peak_mib");
    return pavrix::bench::RunWithRatios(argc, argv);
}
