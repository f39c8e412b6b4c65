// pavrix-send over a serial line at its real speed: a pty pair joined by a
// relay that passes 960 bytes a second each way, as a 9600 bit/s line does,
// with the 100 ms timer at its real pace. A long frame takes seconds to leave,
// and each must still be sent once and acknowledged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <string>

#include "pages/message_file.h"
#include "scrolling/shift_file.h"
#include "tests/support/shared_state.h"
#include "tests/support/slow_line.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

using testing::SendResult;

// Characters whose size and colour change at every cell, as the editor
// writes them when each is set by hand: two tags before every character.
PageLine EveryCellAttributed(std::size_t characters) {
    PageLine line;
    for (std::size_t i = 0; i < characters; ++i) {
        line.Text += char('A' + i % 26);
        line.SizeCodes += char('A' + i % 4);
        line.ColorCodes += char('A' + i % 3);
        line.BlinkFlags += 'N';
    }
    return line;
}

// The relay itself: what one end writes reaches the other, each way, and no
// faster than the line's speed.
TEST(SlowLineTest, PassesBothWaysAtNoMoreThanItsRate) {
    testing::SlowLine line;
    ASSERT_TRUE(line.ok());
    const std::string bytes(480, 'x');
    const auto open = [](const QString& device) {
        return ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
    };
    const int first = open(line.first());
    const int second = open(line.second());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(::write(first, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ASSERT_EQ(::write(second, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    std::string forward;
    std::string back;
    qint64 mostAhead = 0;  // bytes that arrived before the line could have carried them
    char chunk[256];
    while ((forward.size() < bytes.size() || back.size() < bytes.size()) &&
           clock.elapsed() < 10000) {
        // Never more than the line has carried since the writes, give or take a few bytes.
        mostAhead = std::max(mostAhead, qint64(forward.size()) - clock.elapsed() * 960 / 1000);
        for (auto [fd, into] : {std::pair{second, &forward}, std::pair{first, &back}}) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 10) > 0) {
                const ssize_t got = ::read(fd, chunk, sizeof chunk);
                if (got > 0) {
                    into->append(chunk, std::size_t(got));
                }
            }
        }
    }
    EXPECT_LE(mostAhead, 8);
    EXPECT_GE(clock.elapsed(), 480) << "480 bytes each way take half a second";
    EXPECT_EQ(forward, bytes);
    EXPECT_EQ(back, bytes);
    // The relay counts a chunk once its write has returned, which can be just
    // after the reader has it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return line.passedForward() == 480; }, 1000))
        << line.passedForward();
    EXPECT_TRUE(QTest::qWaitFor([&] { return line.passedBack() == 480; }, 1000))
        << line.passedBack();
    ::close(first);
    ::close(second);
}

// A drain waits for what was written before it, however slow the line: the
// frames it tells are all that the other end gets.
TEST(SlowLineTest, ADrainWaitsForTheBytesWrittenBeforeItAndCountsTheirFrames) {
    testing::SlowLine line;
    ASSERT_TRUE(line.ok());
    const int first = ::open(QFile::encodeName(line.first()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(first, 0);
    std::string frames;
    for (int i = 0; i < 4; ++i) {
        frames += std::string(22, 'x') + "\r\n";
    }
    ASSERT_EQ(::write(first, frames.data(), frames.size()), ssize_t(frames.size()));
    EXPECT_EQ(line.DrainForward(5000), 4);
    EXPECT_EQ(line.passedForward(), 96) << "a tenth of a second on the line";
    ::close(first);
}

// Display 10, three rows of 3000 dot-columns, tri-colour, on the slow line.
class SlowLineSendTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(m_wired.ok()) << m_wired.Problem();
        ASSERT_TRUE(m_wired.Start({"--id", "10", "--size", "3x3000"})) << m_wired.Problem();
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID010=3x3000,Tri\r\n" + m_wired.LinkSections());
    }

    // Three lines of 600 characters: about 5.4 KB a frame, 5.6 s on the line.
    void WriteLongPage() {
        PageMessage page;
        page.Rows = 3;
        page.Columns = 3000;
        for (int line = 1; line <= page.Rows; ++line) {
            page.Line(line) = EveryCellAttributed(std::size_t(LineCapacity(page.Columns)));
        }
        ASSERT_EQ(WriteMsgFile(page, Path(QStringLiteral("long.msg"))), FileError::None);
    }

    SendResult Send(const QStringList& arguments) {
        return testing::RunSender(QStringList{"--settings", Path(QStringLiteral("pavrix.ini"))} +
                                  arguments);
    }
    SendResult SendLongPage() {
        return Send({"page", Path(QStringLiteral("long.msg")), "--id", "10", "--page", "5"});
    }

    testing::WiredPanel m_wired{testing::Wire::SlowPty};
};

TEST_F(SlowLineSendTest, AThreeLinePageOf5KBLinesArrivesOncePerLineAndSucceeds) {
    WriteLongPage();
    const SendResult run = SendLongPage();
    EXPECT_EQ(run.status, kExitOk) << run.out << run.err;
    EXPECT_EQ(run.out, "Transmission finished!\n") << run.err;
    // A retry would be a fourth frame on the line.
    const int carried = m_wired.FramesOnTheLine();
    ASSERT_GE(carried, 0) << "the line drains";
    const QStringList summaries = m_wired.Summaries(carried);
    ASSERT_EQ(summaries.size(), 3) << summaries.join('\n').toStdString();
    for (int line = 1; line <= 3; ++line) {
        EXPECT_TRUE(summaries[line - 1].startsWith(QStringLiteral("page 5 line %1: ").arg(line)))
            << summaries[line - 1].left(40).toStdString();
    }
}

TEST_F(SlowLineSendTest, APollRightAfterTheLongPageSucceedsAtOnce) {
    WriteLongPage();
    SendLongPage();
    const SendResult poll = Send({"poll", "--id", "10"});
    EXPECT_EQ(poll.status, kExitOk) << poll.out << poll.err;
    EXPECT_EQ(poll.out, "Command is sent successfully!\n") << poll.err;
    // The three lines and the poll, all that the line carried. (A late answer
    // to the page would pass for the poll's: the frames tell.)
    const int carried = m_wired.FramesOnTheLine();
    ASSERT_GE(carried, 0) << "the line drains";
    const QStringList frames = m_wired.Received(carried);
    const QString pollFrame = QStringLiteral("<ID0A><?>\\r\\n");
    EXPECT_EQ(frames.count(pollFrame), 1) << "the poll went out once";
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.last().left(100).toStdString(), pollFrame.toStdString())
        << "nothing of the page came after the poll";
}

TEST_F(SlowLineSendTest, A1000CharacterScrollingMessageSucceeds) {
    const ShiftMessage message = EveryCellAttributed(kMaxShiftChars);
    ASSERT_EQ(WriteSrlFile(message, Path(QStringLiteral("long.srl"))), FileError::None);
    const SendResult run = Send({"scroll", Path(QStringLiteral("long.srl")), "--id", "10"});
    EXPECT_EQ(run.status, kExitOk) << run.out << run.err;
    EXPECT_EQ(run.out, "Transmission finished!\n") << run.err;
    const int carried = m_wired.FramesOnTheLine();
    ASSERT_GE(carried, 0) << "the line drains";
    const QStringList frames = m_wired.Received(carried);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_TRUE(frames[0].startsWith(QStringLiteral("<ID0A><L1><SA><CA>A<SB><CB>B")))
        << frames[0].left(60).toStdString();
}

}  // namespace
}  // namespace pavrix
