// A transfer's outcome is what happened: a late cancel keeps it, a close
// keeps what was written, and receivers that drop the transfer or throw
// cannot break its frame.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/settings.h"
#include "link/async_link.h"
#include "pages/page_transfer.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/plain_page.h"
#include "tests/support/shared_state.h"
#include "transfer/command_transfer.h"
#include "transfer/status_transfer.h"

namespace pavrix {
namespace {

class TransferOutcomeTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(panel.listening());
        DisplayTable[10] = {2, 80, 1, panel.address()};
        LinkSettings.DelayPeriod = 0;
    }

    std::string Entry(int id, int rows = 2) const {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "ID%03d %dx080 Tri-Color ", id, rows);
        return prefix + panel.address();
    }

    std::unique_ptr<CommandTransfer> Poll(int id = 10) {
        return std::make_unique<CommandTransfer>(std::make_unique<TcpLink>(), Entry(id), 0,
                                                 nullptr);
    }

    testing::LoopbackPanel panel;
};

// The panel acknowledged: a cancel in the closing pause cuts the pause short
// and the success stands, in finished() and in what the operator was told.
TEST_F(TransferOutcomeTest, ACancelAfterTheOutcomeKeepsIt) {
    for (const bool fromConcluded : {true, false}) {
        SCOPED_TRACE(fromConcluded ? "cancelled from concluded()" : "cancelled in the pause");
        auto transfer = Poll();
        QSignalSpy finished(transfer.get(), &Transfer::finished);
        QSignalSpy concluded(transfer.get(), &Transfer::concluded);
        if (fromConcluded) {
            QObject::connect(transfer.get(), &Transfer::concluded, transfer.get(),
                             [&] { transfer->cancel(); });
        }
        transfer->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return concluded.count() == 1; }, 5000));
        EXPECT_EQ(concluded.at(0).at(0).value<TransferResult>(), TransferResult::Succeeded);
        if (!fromConcluded) {
            EXPECT_EQ(finished.count(), 0) << "still in the closing pause";
            transfer->cancel();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
        EXPECT_EQ(finished.at(0).at(0).value<TransferResult>(), TransferResult::Succeeded);
        EXPECT_EQ(transfer->result(), TransferResult::Succeeded);
        EXPECT_EQ(transfer->finalMessage().text, QStringLiteral("Command is sent successfully!"));
    }
}

// On the board the row and the summary agree: a status poll that was
// answered stays online when it is cancelled in its closing pause.
TEST_F(TransferOutcomeTest, ACancelledStatusPollThatWasAnsweredStaysOnline) {
    StatusTransfer status(std::make_unique<TcpLink>(), Entry(10));
    QSignalSpy finished(&status, &Transfer::finished);
    QObject::connect(&status, &Transfer::concluded, &status, [&] { status.cancel(); });
    status.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(status.state(), DisplayState::Online);
    EXPECT_EQ(status.result(), TransferResult::Succeeded);
}

// A receiver may drop the transfer from any of its signals, directly: the
// steps unwind without running on (no further frame, nothing more told) and
// the link is closed. A receiver that throws fails the transfer instead of
// ending the program.
TEST_F(TransferOutcomeTest, AReceiverMayDropTheTransferFromAnyOfItsSignals) {
    const struct {
        const char* name;
        std::function<void(Transfer*, std::function<void()>)> connect;
    } cases[] = {
        {"statusChanged",
         [](Transfer* t, std::function<void()> drop) {
             QObject::connect(t, &Transfer::statusChanged, t, drop);
         }},
        {"messageReported",
         [](Transfer* t, std::function<void()> drop) {
             QObject::connect(t, &Transfer::messageReported, t, drop);
         }},
        {"concluded",
         [](Transfer* t, std::function<void()> drop) {
             QObject::connect(t, &Transfer::concluded, t, drop);
         }},
        {"finished",
         [](Transfer* t, std::function<void()> drop) {
             QObject::connect(t, &Transfer::finished, t, drop);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t framesBefore = panel.frames().size();
        const int connectionsBefore = panel.connections();
        // A status poll tells its state as its status, a command its message.
        std::unique_ptr<Transfer> transfer;
        if (std::string(c.name) == "statusChanged") {
            transfer = std::make_unique<StatusTransfer>(std::make_unique<TcpLink>(), Entry(10));
        } else {
            transfer = Poll();
        }
        bool dropped = false;
        c.connect(transfer.get(), [&] {
            dropped = true;
            transfer.reset();
        });
        transfer->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dropped; }, 5000));
        EXPECT_EQ(transfer, nullptr);
        EXPECT_EQ(panel.connections(), connectionsBefore + 1);
        EXPECT_EQ(panel.frames().size(), framesBefore + 1) << "one poll, no second attempt";
    }

    for (const bool standard : {true, false}) {
        SCOPED_TRACE(standard ? "std::exception" : "another type");
        auto transfer = Poll();
        QObject::connect(transfer.get(), &Transfer::finished, transfer.get(), [standard] {
            if (standard) {
                throw std::runtime_error("a receiver failed");
            }
            throw 7;
        });
        QSignalSpy concluded(transfer.get(), &Transfer::concluded);
        transfer->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !transfer->running(); }, 5000));
        EXPECT_EQ(transfer->result(), TransferResult::Succeeded);
    }
}

// Display 0 is never answered and a Delay Period of 0 pauses for nothing:
// the page is written and closed in one go, and the close still lets every
// frame leave before the connection ends.
TEST_F(TransferOutcomeTest, ACloseRightAfterTheLastFrameLetsEveryFrameLeave) {
    DisplayTable[0] = {4, 80, 1, panel.address()};
    panel.Silence();
    ASSERT_EQ(testing::WritePlainPage(Path(QStringLiteral("page.msg")), 4, 80), FileError::None);
    PageTransfer page(std::make_unique<TcpLink>(), Path(QStringLiteral("page.msg")), Entry(0, 4),
                      "001");
    QSignalSpy finished(&page, &Transfer::finished);
    page.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(page.result(), TransferResult::Succeeded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.frames().size() == 4; }, 5000))
        << panel.frames().size() << " of 4 frames arrived";
    EXPECT_EQ(panel.frames().front(), "<ID00><L01><P001><SA><CB>L1 \r\n");
    EXPECT_EQ(panel.frames().back(), "<ID00><L04><P001><SA><CB>L4 \r\n");
}

}  // namespace
}  // namespace pavrix
