// The time from a signal to pavrix-send to the moment the far end sees the
// link close, while a poll waits for a panel that never answers (real 100 ms
// ticks), over loopback TCP and a pty. SIGINT and SIGTERM must cancel the
// transfer (exit status 130 or 143, "Transfer cancelled!"); SIGKILL, which the
// system carries out at once, is the floor to compare with. A signal that
// ends the program without a cancel is reported as an error, with its time.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "bench/ratio_reporter.h"
#include "tests/support/hostile_peer.h"

namespace {

using pavrix::testing::SilentPeer;
using pavrix::testing::Wire;

bool WriteSettings(const QString& path, Wire wire, const SilentPeer& peer) {
    const bool tcp = wire == Wire::Tcp;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const std::string text = "[Dimension Config]\r\nID001=2x080,Tri" +
                             (tcp ? ",127.0.0.1:" + std::to_string(peer.port()) : std::string()) +
                             "\r\n[Communication]\r\nSendMode=" + (tcp ? "TCPIP" : "RS232") +
                             "\r\nComPort=1\r\nBaudrate=9600\r\n[Serial Devices]\r\nCOM1=" +
                             peer.device().toStdString() + "\r\n";
    return file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// One poll stopped by the signal: the milliseconds from the signal to the
// close, or an error that says what happened instead.
struct Stopped {
    double closeMs = -1;
    std::string error;
};

Stopped StopAPoll(Wire wire, int signal) {
    QTemporaryDir dir;
    SilentPeer peer(wire);
    const QString settings = dir.filePath(QStringLiteral("pavrix.ini"));
    if (!peer.ok() || !WriteSettings(settings, wire, peer)) {
        return {-1, "no peer or no settings file"};
    }
    QProcess sender;
    sender.start(QCoreApplication::applicationDirPath() + QStringLiteral("/pavrix-send"),
                 {"--settings", settings, "poll", "--id", "1"});
    if (!sender.waitForStarted(5000) || !peer.WaitForBytes(5000)) {
        return {-1, "the poll did not start"};
    }
    const auto sent = SilentPeer::Clock::now();
    ::kill(pid_t(sender.processId()), signal);
    const auto closed = peer.WaitForClose(10000);
    sender.waitForFinished(10000);
    Stopped stopped;
    if (closed) {
        stopped.closeMs = std::chrono::duration<double, std::milli>(*closed - sent).count();
    }
    if (signal == SIGKILL) {
        return stopped;
    }
    const int expected = 128 + signal;
    const std::string out = sender.readAllStandardOutput().toStdString();
    const std::string measured =
        closed ? std::to_string(stopped.closeMs) + " ms" : "no close within 10 s";
    if (sender.exitStatus() != QProcess::NormalExit) {
        stopped.error = "ended by the signal itself, no cancel; link closed after " + measured;
    } else if (sender.exitCode() != expected || out != "Transfer cancelled!\n") {
        stopped.error = "exit status " + std::to_string(sender.exitCode()) + ", printed \"" + out +
                        "\"; link closed after " + measured;
    } else if (!closed) {
        stopped.error = "cancelled, but the link stayed open";
    }
    return stopped;
}

void StopByWire(benchmark::State& state, Wire wire, int signal) {
    double total = 0;
    for (auto _ : state) {
        const Stopped stopped = StopAPoll(wire, signal);
        if (!stopped.error.empty()) {
            state.SkipWithError(stopped.error.c_str());
            return;
        }
        if (stopped.closeMs < 0) {
            state.SkipWithError("the link did not close");
            return;
        }
        state.SetIterationTime(stopped.closeMs / 1000.0);
        total += stopped.closeMs;
    }
    state.counters["close_ms"] = total / double(state.iterations());
}

void SigintTcp(benchmark::State& state) { StopByWire(state, Wire::Tcp, SIGINT); }
void SigtermTcp(benchmark::State& state) { StopByWire(state, Wire::Tcp, SIGTERM); }
void SigkillTcp(benchmark::State& state) { StopByWire(state, Wire::Tcp, SIGKILL); }
void SigintPty(benchmark::State& state) { StopByWire(state, Wire::Pty, SIGINT); }
void SigtermPty(benchmark::State& state) { StopByWire(state, Wire::Pty, SIGTERM); }
void SigkillPty(benchmark::State& state) { StopByWire(state, Wire::Pty, SIGKILL); }
BENCHMARK(SigintTcp)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SigtermTcp)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SigkillTcp)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SigintPty)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SigtermPty)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SigkillPty)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The figure is close_ms (the mean over the runs); a cancel is to close the
// link within 200 ms of the signal.
int main(int argc, char** argv) { return pavrix::bench::RunWithRatios(argc, argv); }
