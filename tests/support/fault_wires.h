// The fault modes of the virtual panel that every transfer is tried against,
// and the two panels of one such try: display 10 plays the fault, display 11
// is a healthy panel that the next transfer goes to.
//
//   FaultWires wires(Wire::Pty);
//   ASSERT_TRUE(wires.StartFaulty(row)) << wires.Problem();
//   WriteFile("pavrix.ini", wires.Settings("2x080"));
//   ... a transfer to display 10: it ends as row.succeeds says ...
//   ASSERT_TRUE(wires.StartHealthy()) << wires.Problem();
//   WriteFile("pavrix.ini", wires.Settings("2x080"));
//   ... a transfer to display 11 succeeds ...
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/wired_panel.h"

namespace pavrix::testing {

struct FaultRow {
    const char* name;
    QStringList options;  // of the panel for display 10
    // Whether a transfer of a single frame still succeeds, and one of several frames.
    bool oneFrameSucceeds;
    bool severalFramesSucceed;
    // The panel's end of the link goes away: over a pty the next transfer has a new pair.
    bool vanishes = false;
    // Once the panel has the first frame the test pulls the wire: over a pty
    // socat ends and the program's device is gone, over TCP the panel ends.
    bool unplugsAtFirstFrame = false;

    bool Succeeds(bool oneFrame) const {
        return oneFrame ? oneFrameSucceeds : severalFramesSucceed;
    }
};

// The acknowledgement window over a real wire is 11 ticks of kWireTickMs, 220 ms.
inline std::vector<FaultRow> FaultRows() {
    return {
        {"Silent", {"--silent"}, false, false},
        {"AckOfAnotherDisplay", {"--ack-as", "11"}, false, false},
        {"Garbage", {"--garbage"}, false, false},
        // Nine characters are never exactly the eight of an acknowledgement.
        {"NineBytes", {"--nine"}, false, false},
        {"LateWithinTheTimeOut", {"--late", "50"}, true, true},
        // Later than every attempt together: an answer that came during a later
        // attempt's wait would be taken as that attempt's acknowledgement.
        {"LaterThanTheWholeExchange", {"--late", "3000"}, false, false},
        // Every frame is answered at its fifth attempt, the last one there is.
        {"FifthAttemptAnswered", {"--ignore-first", "4"}, true, true},
        {"NoAttemptAnswered", {"--ignore-first", "5"}, false, false},
        // Eight bytes 5 ms apart: all in within 40 ms.
        {"BytesDribbledWithinTheTimeOut", {"--dribble", "5"}, true, true},
        // Eight bytes 100 ms apart need 700 ms: no attempt sees its whole answer.
        {"BytesDribbledBeyondTheTimeOut", {"--dribble", "100"}, false, false},
        // Two halves 30 ms apart: the controller reads them separately.
        {"ReplySplitAcrossReads", {"--split"}, true, true},
        // The device (or the connection) goes away at the first frame, unanswered.
        {"VanishesAtTheFirstFrame", {"--silent", "--close-after", "1"}, false, false, true},
        // The first frame is answered, then the device goes away.
        {"VanishesAfterTheFirstAnswer", {"--close-after", "1"}, true, false, true},
        {"UnpluggedAtTheFirstFrame", {"--silent"}, false, false, true, true},
    };
}

using FaultCase = std::tuple<FaultRow, Wire>;

inline std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + WireName(std::get<1>(info.param));
}

inline void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

class FaultWires {
public:
    explicit FaultWires(Wire wire) : m_wire(wire) {
        m_faulty = std::make_unique<WiredPanel>(wire);
        if (wire == Wire::Tcp) {
            m_healthy = std::make_unique<WiredPanel>(wire);
        }
    }

    Wire wire() const { return m_wire; }

    // The panel for display 10 with the fault options of the row; over TCP a
    // healthy panel for display 11 beside it, so that the dialogs list its address.
    // A row that unplugs has a timer watch for the first frame while the event
    // loop runs (as it does inside a dialog's transfer).
    bool StartFaulty(const FaultRow& row) {
        m_row = row;
        if (!m_faulty->Start(QStringList{"--id", "10"} + row.options)) {
            return false;
        }
        if (row.unplugsAtFirstFrame) {
            m_watch = std::make_unique<QTimer>();
            m_watch->setInterval(5);
            QObject::connect(m_watch.get(), &QTimer::timeout, [this] {
                if (!m_faulty->panel().FrameLines().isEmpty()) {
                    Unplug();
                }
            });
            m_watch->start();
        }
        return m_healthy == nullptr || m_healthy->Start({"--id", "11"});
    }

    // Pulls the faulty panel's wire (see FaultRow::unplugsAtFirstFrame).
    void Unplug() {
        if (m_watch) {
            m_watch->stop();
        }
        m_unplugged = true;
        m_faulty->Unplug();
    }
    bool unplugged() const { return m_unplugged; }

    // Over a pty, the faulty panel gives way to a healthy one for display 11 on
    // the same wire, or on a new pair when the device vanished (it was unplugged
    // and another plugged in). Over TCP the healthy panel already runs.
    bool StartHealthy() {
        if (m_wire == Wire::Tcp) {
            return true;
        }
        if (m_row.vanishes) {
            m_faulty = std::make_unique<WiredPanel>(m_wire);
            m_unplugged = false;
        }
        return m_faulty->Start({"--id", "11"});
    }

    // pavrix-send with the arguments, as RunSender runs it; for a row that
    // unplugs, the wire is pulled once the panel has the first frame.
    SendResult RunSender(const QStringList& arguments) {
        if (!m_row.unplugsAtFirstFrame) {
            return testing::RunSender(arguments);
        }
        QProcess process;
        process.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"), arguments);
        m_faulty->panel().WaitForFrames(1, 10000);
        Unplug();
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(5000);
            return {-1, process.readAllStandardOutput().toStdString(),
                    "pavrix-send did not end within 30 s once unplugged"};
        }
        const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return {status, process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // The panel that a transfer to display 10 reaches, and the healthy one.
    WiredPanel& faulty() { return *m_faulty; }
    WiredPanel& healthy() { return m_healthy ? *m_healthy : *m_faulty; }

    std::string Problem() {
        return m_faulty->Problem() + (m_healthy ? m_healthy->Problem() : std::string());
    }

    // A settings file for displays 10 and 11 of the dimension ("2x080"), tri-colour,
    // at their panels' addresses, over the wire, with a pause of 100 ms.
    std::string Settings(const std::string& dimension) const {
        const std::string healthy = m_healthy ? m_healthy->Address() : std::string();
        return "[Dimension Config]\r\nID010=" + dimension + ",Tri," + Address(*m_faulty) +
               "\r\nID011=" + dimension + ",Tri," + (m_healthy ? healthy : Address(*m_faulty)) +
               "\r\n" + m_faulty->LinkSections({"Delay Period=100"});
    }

    // What the faulty panel printed, for a failed assertion.
    std::string Log() {
        if (m_unplugged && m_wire == Wire::Tcp) {
            return "(the panel was ended)";
        }
        return m_faulty->panel().Lines().join('\n').toStdString();
    }

private:
    // Over a pty the entry needs no address; one is given all the same, as an
    // operator's entry would have one.
    static std::string Address(const WiredPanel& panel) {
        return panel.wire() == Wire::Tcp ? panel.Address() : std::string("127.0.0.1:1");
    }

    Wire m_wire;
    FaultRow m_row{};
    std::unique_ptr<WiredPanel> m_faulty;
    std::unique_ptr<WiredPanel> m_healthy;
    std::unique_ptr<QTimer> m_watch;
    bool m_unplugged = false;
};

inline auto FaultCases(bool tcpToo = true) {
    std::vector<Wire> wires = {Wire::Pty};
    if (tcpToo) {
        wires.insert(wires.begin(), Wire::Tcp);
    }
    return ::testing::Combine(::testing::ValuesIn(FaultRows()), ::testing::ValuesIn(wires));
}

}  // namespace pavrix::testing
