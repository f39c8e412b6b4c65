// The virtual panel program on a real wire (loopback TCP or a pty pair), the
// settings text that reaches it, and pavrix-send run as a script runs it.
//
//   WiredPanel wired(Wire::Pty);
//   ASSERT_TRUE(wired.Start({"--id", "10"})) << wired.Problem();
//   WriteFile("pavrix.ini", "[Dimension Config]\r\nID010=2x080,Tri," + wired.Address() +
//                               "\r\n" + wired.LinkSections({"Delay Period=100"}));
//   const SendResult result = RunSender({"--settings", ini, "poll", "--id", "10"});
//   EXPECT_EQ(wired.Received(1), QStringList{"<ID0A><?>\\r\\n"});
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/panel_process.h"
#include "tests/support/pty_pair.h"
#include "tests/support/slow_line.h"

namespace pavrix::testing {

// SlowPty: a pty pair joined by a SlowLine at the speed of a 9600 bit/s line.
enum class Wire { Tcp, Pty, SlowPty };

// Real milliseconds between two ticks of the 100 ms transfer timer in tests
// over a real wire: an acknowledgement then has 220 ms, which a machine busy
// with parallel tests keeps to, while a silent panel still fails in about a second.
inline constexpr int kWireTickMs = 20;

// "Tcp", "Pty" or "SlowPty".
std::string WireName(Wire wire);

// How a case's parameters show the wire.
inline void PrintTo(Wire wire, std::ostream* out) { *out << WireName(wire); }

// Names the cases of a suite instantiated over Wire values "Tcp" and "Pty".
struct WireParamName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return WireName(info.param);
    }
};

struct SendResult {
    // The exit code; -1 when pavrix-send crashed or did not end within the wait.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs pavrix-send with the arguments and waits up to 30 s for it to end; one
// that runs longer is killed and reported with status -1.
SendResult RunSender(const QStringList& arguments);

class WiredPanel {
public:
    // Over a pty pair the pair is made at once (the program's end is first(), the
    // panel's second()); ok() tells whether it was.
    explicit WiredPanel(Wire wire);

    Wire wire() const { return m_wire; }
    bool ok() const { return m_wire == Wire::Tcp || !m_device.isEmpty(); }

    // Ends the panel started before, if any, and starts one on the wire with the
    // extra arguments (IDs, faults, a state file); true once it is ready.
    bool Start(const QStringList& arguments);
    // What went wrong with the wire or the panel, for a failed assertion.
    std::string Problem();

    // The running panel; Start must have succeeded.
    PanelProcess& panel() { return *m_panel; }
    // Ends the panel.
    void StopPanel() { m_panel.reset(); }
    // Takes the wire away: over TCP nothing listens any more, over a pty pair
    // both devices vanish as when a cable is pulled, and the program's device
    // name names nothing any more.
    void Unplug();

    // "127.0.0.1:<panel port>" over TCP, as a display entry keeps it; empty over a pty.
    std::string Address() const;
    // The device the program opens: a name of the pty's first end of its own
    // (a freed pty number is soon given to another pair of a parallel test, so
    // the program never names the pty itself); empty over TCP.
    QString SerialDevice() const;
    // The [Communication] section choosing this wire (COM4 at 9600 baud), with the
    // extra keys ("Delay Period=100") in it, and the [Serial Devices] section that
    // names the pty for COM4. Lines end in CR LF.
    std::string LinkSections(const std::vector<std::string>& extraKeys = {}) const;

    // Waits up to timeoutMs for the panel to have received expected frames in all,
    // then gives every frame so far, escaped as the panel prints it, in order.
    QStringList Received(int expected, int timeoutMs = 5000);
    // The same for frames that arrived, each retry counted once: for tests of
    // what a transfer delivers, on a machine busy enough to miss a time-out.
    QStringList ReceivedOnce(int expected, int timeoutMs = 5000);
    // The same wait as Received; the panel's summary of each frame ("page 7 line 1: ...").
    QStringList Summaries(int expected, int timeoutMs = 5000);
    // Over the slow line, once the program has ended: waits until the line has
    // carried all that the program wrote, and gives the frames it carried, which
    // is what the panel has received once it has read them (-1 when the line
    // did not drain within timeoutMs). A test waits for that many frames,
    // rather than for a spell in which nothing more arrives.
    int FramesOnTheLine(int timeoutMs = 30000);

private:
    Wire m_wire;
    // The panel's end of the pty pair.
    QString PanelDevice() const;

    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<SlowLine> m_slowLine;
    QTemporaryDir m_deviceDir;
    QString m_device;
    std::unique_ptr<PanelProcess> m_panel;
};

}  // namespace pavrix::testing
