// Transfers to many displays at once: the bound on how many run together,
// the serial line's one at a time, cancelling, and each display's status.
#include "transfer/fleet_run.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "link/link_factory.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/low_port.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "transfer/command_transfer.h"
#include "transfer/status_transfer.h"

namespace pavrix {
namespace {

// Gives each display a loopback panel in this process, so that a test can tell from the panels
// which displays were reached and how often.
class FleetRunTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // These are shared settings that the links are made from, so they are set after the base's
        // set-up and before any link is made. A test that needs the serial line overwrites them.
        LinkSettings.SendMode = "TCPIP";
        LinkSettings.DelayPeriod = 100;
    }

    // Displays 1 to `count`, each at a panel of its own.
    std::vector<FleetDisplay> Fleet(std::size_t count) {
        std::vector<FleetDisplay> displays;
        // Panels are added but never removed, so panels[i] stays the panel of display i + 1, which
        // the tests rely on when they index it.
        while (panels.size() < count) {
            panels.push_back(std::make_unique<testing::LoopbackPanel>());
        }
        for (std::size_t i = 0; i < count; ++i) {
            // Not an ASSERT, which returns without a value and so cannot stand in a function that
            // returns one.
            EXPECT_TRUE(panels[i]->listening());
            const int id = int(i) + 1;
            displays.push_back({id, Entry(id, panels[i]->address())});
        }
        return displays;
    }

    static std::string Entry(int id, const std::string& address) {
        // Pads the number to three digits: 3 gives ID003 and 12 gives ID012. This holds for ids
        // from 0 to 99.
        return "ID" + std::string(id < 10 ? "00" : "0") + std::to_string(id) +
               "     2x80     Tri-Color     " + address;
    }

    // A link whose timer ticks kWireTickMs apart for each 100 ms it counts:
    // a silent display's five attempts take about a second.
    static std::unique_ptr<AsyncLink> ShortTickLink() {
        return LinkFactory::FromSettings(testing::kWireTickMs).Make();
    }

    static FleetRun::MakeTransfer Polls() {
        // Each call makes a new transfer with a link of its own, so displays that run together
        // share no connection.
        return [](std::size_t, const FleetDisplay& display) -> std::unique_ptr<Transfer> {
            return std::make_unique<CommandTransfer>(ShortTickLink(), display.entry,
                                                     int(Command::Polling), nullptr);
        };
    }

    // Runs the fleet to its end; the most transfers that ran together.
    static int RunCountingTogether(FleetRun& fleet) {
        int active = 0;
        int most = 0;
        // A finish is subtracted only for a display that was seen to start. Without this, one that
        // ends without starting would pull the count down and hide an overlap.
        std::vector<bool> started(fleet.displays().size(), false);
        // These lambdas refer to locals of this function and stay connected as long as the fleet
        // lives, so the fleet must not be started again after the return.
        QObject::connect(&fleet, &FleetRun::displayStarted, [&](std::size_t index) {
            started[index] = true;
            // The new display is counted before the comparison: a start while two are running
            // makes active 3, and most becomes 3.
            most = std::max(most, ++active);
        });
        QObject::connect(&fleet, &FleetRun::displayFinished, [&](std::size_t index) {
            if (started[index]) {
                --active;
            }
        });
        // Set up before start(), so that an end told from within start() would be caught too.
        QSignalSpy finished(&fleet, &FleetRun::finished);
        fleet.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 30000));
        // A few more milliseconds of the event loop, so that a second finished signal would have
        // the chance to arrive and be counted.
        QTest::qWait(10);
        EXPECT_EQ(finished.count(), 1) << "a fleet ends once";
        return most;
    }

    // Held by the fixture, so the panels outlive the fleets, which are locals of the test bodies.
    std::vector<std::unique_ptr<testing::LoopbackPanel>> panels;
};

// The link kind, the bound asked for, and the most that may run together.
struct BoundCase {
    const char* name;
    LinkKind kind;
    // May be 0, which is expected to run one display at a time rather than none.
    int parallel;
    // Compared for equality: the run must reach this number as well as not pass it.
    int together;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class FleetBoundTest : public FleetRunTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(FleetBoundTest, NoMoreRunTogetherThanTheBoundAndTheSerialLineRunsOneAtATime) {
    const BoundCase& c = GetParam();
    // The kind tells the fleet only how to schedule. Polls() makes its links from LinkSettings,
    // which say TCP, so the serial row also talks to the loopback panels and needs no serial line.
    // Seven displays are more than the bound of three, so some have to wait.
    FleetRun fleet(Fleet(7), c.kind, c.parallel, Polls());
    EXPECT_EQ(RunCountingTogether(fleet), c.together);
    EXPECT_EQ(fleet.succeeded(), 7);
    for (std::size_t i = 0; i < fleet.outcomes().size(); ++i) {
        const FleetOutcome& outcome = fleet.outcomes()[i];
        EXPECT_TRUE(outcome.ended);
        // Outcomes keep the order of the displays given, whatever the order in which they end, so
        // index i matches panels[i].
        EXPECT_EQ(outcome.address, QString::fromStdString(panels[i]->address()));
        EXPECT_EQ(outcome.finalMessage, QStringLiteral("Command is sent successfully!"));
        EXPECT_GT(outcome.seconds, 0);
        EXPECT_EQ(panels[i]->frames().size(), 1u) << "each display is polled once";
    }
}

// Asked for eight together, the serial row still expects one, since the line is shared.
INSTANTIATE_TEST_SUITE_P(Bounds, FleetBoundTest,
                         ::testing::Values(BoundCase{"TcpThree", LinkKind::Tcp, 3, 3},
                                           BoundCase{"TcpNone", LinkKind::Tcp, 0, 1},
                                           BoundCase{"SerialEight", LinkKind::Serial, 8, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FleetRunTest, ADisplayWithoutATransferIsRefusedAndTheOthersRun) {
    std::vector<FleetDisplay> displays = Fleet(3);
    FleetRun::MakeTransfer polls = Polls();
    // A null transfer is how the maker refuses a display. Here it is display 2, at index 1.
    FleetRun fleet(displays, LinkKind::Tcp, 2, [&](std::size_t index, const FleetDisplay& display) {
        return display.id == 2 ? nullptr : polls(index, display);
    });
    RunCountingTogether(fleet);
    EXPECT_EQ(fleet.outcomes()[1].result, TransferResult::Refused);
    // Refusing must happen before anything is sent, so that panel hears nothing, and two of the
    // three displays succeed.
    EXPECT_TRUE(panels[1]->frames().empty());
    EXPECT_EQ(fleet.succeeded(), 2);
}

TEST_F(FleetRunTest, CancelStopsTheRunningAndStartsNoOther) {
    std::vector<FleetDisplay> displays = Fleet(4);
    for (const std::unique_ptr<testing::LoopbackPanel>& panel : panels) {
        // An answered poll would end at once and let a waiting display start. Silence keeps the
        // first two busy with their attempts until the cancel.
        panel->Silence();
    }
    FleetRun fleet(displays, LinkKind::Tcp, 2, Polls());
    QSignalSpy finished(&fleet, &FleetRun::finished);
    fleet.start();
    // A loaded machine may let the first display try again before the second
    // is heard: what counts is that both run and the others wait.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !panels[0]->frames().empty() && !panels[1]->frames().empty(); }, 5000));
    // Noted because a panel may have heard more than one attempt by now; the checks below compare
    // with these counts and not with 1.
    const std::size_t sent[] = {panels[0]->frames().size(), panels[1]->frames().size()};
    fleet.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    // All four, including the two that were still waiting and never started.
    for (const FleetOutcome& outcome : fleet.outcomes()) {
        EXPECT_EQ(outcome.result, TransferResult::Cancelled);
    }
    // Each cancelled link closes: every frame it wrote has arrived by then.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panels[0]->disconnections() == 1 && panels[1]->disconnections() == 1; },
        5000));
    EXPECT_EQ(panels[0]->frames().size(), sent[0]) << "no frame after the cancel";
    EXPECT_EQ(panels[1]->frames().size(), sent[1]) << "no frame after the cancel";
    EXPECT_TRUE(panels[2]->frames().empty());
    EXPECT_TRUE(panels[3]->frames().empty());
    // The waiting displays were not even connected to, which the empty frame lists alone would not
    // show.
    EXPECT_EQ(panels[2]->connections() + panels[3]->connections(), 0);
}

// Parallel tests of other processes listen on low ports too: a port that one
// of them took after it was freed would answer the "closed" display.
TEST(ClosedLowPortTest, RefusesConnectionsAndNoListenerTakesIt) {
    // Must stay alive for the whole test, since it is what keeps the port taken.
    const testing::ClosedLowPort port;
    const int closed = port.port();
    ASSERT_NE(closed, 0);
    QTcpServer other;
    // The port is held though nothing listens on it, so another listener is turned away while a
    // client is refused.
    EXPECT_FALSE(other.listen(QHostAddress::LocalHost, quint16(closed)));
    QTcpSocket client;
    QSignalSpy failed(&client, &QAbstractSocket::errorOccurred);
    client.connectToHost(QHostAddress::LocalHost, quint16(closed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 5000));
    EXPECT_EQ(client.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(FleetRunTest, StatusTellsEachDisplaysStateAndRoundTrip) {
    std::vector<FleetDisplay> displays = Fleet(2);
    // One display for each state: the first answers, the second stays silent, and the third, added
    // below, has a port that refuses connections.
    panels[1]->Silence();
    const testing::ClosedLowPort port;
    const int closed = port.port();
    ASSERT_NE(closed, 0);
    displays.push_back({3, Entry(3, "127.0.0.1:" + std::to_string(closed))});
    // Plain pointers beside the fleet's own: the fleet owns the transfers and drops each after its
    // end is told, so they may be followed only inside the displayFinished handler.
    std::vector<StatusTransfer*> statuses(displays.size(), nullptr);
    FleetRun fleet(
        displays, LinkKind::Tcp, 8,
        [&](std::size_t index, const FleetDisplay& display) -> std::unique_ptr<Transfer> {
            auto status = std::make_unique<StatusTransfer>(ShortTickLink(), display.entry);
            statuses[index] = status.get();
            return status;
        });
    std::vector<DisplayState> states(displays.size(), DisplayState::Online);
    std::vector<std::optional<double>> trips(displays.size());
    // The ended transfer is there while its display's end is told, and goes after.
    QObject::connect(&fleet, &FleetRun::displayFinished, [&](std::size_t index) {
        EXPECT_EQ(fleet.transfer(index), statuses[index]);
        // Copied now, because the transfer is gone by the time the results are compared.
        states[index] = statuses[index]->state();
        trips[index] = statuses[index]->roundTripMs();
    });
    RunCountingTogether(fleet);
    for (std::size_t index = 0; index < displays.size(); ++index) {
        // Checks the other half of that rule: after the run no transfer is kept, and only the
        // outcomes remain.
        EXPECT_EQ(fleet.transfer(index), nullptr);
    }
    EXPECT_EQ(states, (std::vector<DisplayState>{DisplayState::Online, DisplayState::NoAnswer,
                                                 DisplayState::CannotConnect}));
    ASSERT_TRUE(trips[0].has_value());
    EXPECT_GE(*trips[0], 0.0);
    EXPECT_LT(*trips[0], 1001.0);
    // No answer, no round trip: the value stays empty rather than holding the time spent waiting.
    EXPECT_FALSE(trips[1].has_value());
    EXPECT_EQ(panels[1]->frames().size(), std::size_t(kFrameAttempts));
    EXPECT_EQ(fleet.outcomes()[2].finalMessage, QStringLiteral("cannot connect"));
    EXPECT_EQ(fleet.succeeded(), 1);
}

TEST_F(FleetRunTest, DisplayZeroWhichNoPanelAnswersHasNoRoundTrip) {
    const std::vector<FleetDisplay> displays = Fleet(1);
    // The panel here is a working one, so the missing round trip comes from the display number 0
    // and not from a fault on the line.
    StatusTransfer status(LinkFactory::FromSettings().Make(),
                          "ID000     2x80     Tri-Color     " + panels[0]->address());
    QSignalSpy finished(&status, &Transfer::finished);
    status.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    // Online here means that the frame could be sent, as no answer is waited for.
    EXPECT_EQ(status.state(), DisplayState::Online);
    EXPECT_FALSE(status.roundTripMs().has_value());
    EXPECT_EQ(panels[0]->frames().size(), 1u);
}

TEST_F(FleetRunTest, StatusOfAPortThatDoesNotOpenIsAPortError) {
    // ComPort 1, set below, is the COM1 that this section maps to a device that does not exist.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM1=/dev/pavrix-no-such-port\r\n");
    SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
    LinkSettings.SendMode = "RS232";
    LinkSettings.ComPort = 1;
    // The address is left empty, as the serial port comes from the settings and not from the
    // display's entry.
    StatusTransfer status(LinkFactory::FromSettings().Make(), Entry(1, std::string()));
    QSignalSpy finished(&status, &Transfer::finished);
    status.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(status.state(), DisplayState::PortError);
    // The result says only that it failed; the state is what tells a port that did not open from a
    // display that did not answer.
    EXPECT_EQ(status.result(), TransferResult::Failed);
    EXPECT_TRUE(status.messages().empty()) << "a status tells no message box";
}

}  // namespace
}  // namespace pavrix
