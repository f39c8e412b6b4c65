// Page transfers side by side, and the send windows' Cancel, Escape and quit.
#include "pages/page_transfer.h"

#include <gtest/gtest.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "link/link_factory.h"
#include "link/transfer_timer.h"
#include "pages/frm_send_msg.h"
#include "tests/support/controls.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/plain_page.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"
#include "transfer/frm_command.h"

namespace pavrix {
namespace {

// Sums the processor time of all threads of the process, not the time on the clock. The difference
// between two calls around a wait therefore shows work done during it: an idle event loop adds
// almost nothing, a spinning one adds nearly the whole wait. 1 s and 500000000 ns give 1500 ms.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// Two listening panels stand behind displays 10 and 11, and one page file fits both. The tests
// take the panels' addresses from the table or from Entry, so a transfer reaches a real socket in
// this process.
class PageTransferTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(panel.listening());
        ASSERT_TRUE(other.listening());
        // Rows, columns, colour type and address. The page written below has the same 2 rows and
        // 80 columns; a page of another size would be refused before its first frame.
        DisplayTable[10] = {2, 80, 1, panel.address()};
        DisplayTable[11] = {2, 80, 1, other.address()};
        LinkSettings.SendMode = "TCPIP";
        // The delay is waited out after a page's last line, so zero lets a transfer end as soon as
        // that line is answered.
        LinkSettings.DelayPeriod = 0;
        ASSERT_EQ(testing::WritePlainPage(Path(QStringLiteral("page.msg")), 2, 80),
                  FileError::None);
        m_page = Path(QStringLiteral("page.msg"));
    }
    // Builds the display text that a PageTransfer takes. The fixed "ID0" suits two-digit ids only:
    // 10 gives "ID010", while 5 would give "ID05", one digit short.
    static std::string Entry(int id, const testing::LoopbackPanel& to) {
        return "ID0" + std::to_string(id) + "     2x080     Tri-Color     " + to.address();
    }

    testing::LoopbackPanel panel;
    testing::LoopbackPanel other;
    QString m_page;
};

// Each transfer has its own link, timer and frames: both run at once (each
// has sent its first line before either has ended) and both succeed.
TEST_F(PageTransferTest, TwoPagesGoToTwoPanelsAtOnce) {
    // Declared before the transfers and so destroyed after them: each link keeps a plain pointer
    // to its timer, which has to outlive it.
    std::vector<std::unique_ptr<TransferTimer>> timers;
    std::vector<std::unique_ptr<PageTransfer>> transfers;
    bool bothStartedBeforeAnEnd = false;
    int ended = 0;
    for (auto [id, to] : {std::pair{10, &panel}, std::pair{11, &other}}) {
        timers.push_back(std::make_unique<TransferTimer>());
        timers.back()->setInterval(1);
        transfers.push_back(
            std::make_unique<PageTransfer>(std::make_unique<TcpLink>(nullptr, timers.back().get()),
                                           m_page, Entry(id, *to), "001"));
        // Only the first transfer to end takes the snapshot. If the two ran one after the other,
        // the second panel would still have no frame at that moment and the flag would stay false.
        QObject::connect(transfers.back().get(), &Transfer::finished, [&] {
            if (ended++ == 0) {
                bothStartedBeforeAnEnd = !panel.frames().empty() && !other.frames().empty();
            }
        });
    }
    // The first panel answers only once the second has its first line.
    panel.SetReply([this](const std::string& frame) {
        // qWaitFor runs events while it waits, so the second transfer can send its line from
        // inside this reply. Its limit of 3000 ms lies well within the 10000 ms allowed for both
        // transfers.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !other.frames().empty(); }, 3000));
        // The answer is the frame's own address tag and a line end. For display 10 the first six
        // characters are "<ID0A>", the id in hexadecimal.
        return frame.substr(0, 6) + "\r\n";
    });
    for (auto& transfer : transfers) {
        transfer->start();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 10000));
    EXPECT_TRUE(bothStartedBeforeAnEnd);
    for (auto& transfer : transfers) {
        EXPECT_EQ(transfer->result(), TransferResult::Succeeded);
        ASSERT_EQ(transfer->messages().size(), 1u);
        EXPECT_EQ(transfer->messages()[0].text, QStringLiteral("Transmission finished!"));
    }
    // Two rows make two frames. A third would mean that an answered line was sent again.
    EXPECT_EQ(panel.frames().size(), 2u);
    EXPECT_EQ(other.frames().size(), 2u);
}

// The failure keeps its text; the box's detail says where, which line,
// how often and why.
TEST_F(PageTransferTest, AFailedPageNamesItsDisplayLineAttemptsAndCause) {
    panel.SetReply([](const std::string& frame) {
        return frame.find("<L02>") == std::string::npos ? frame.substr(0, 6) + "\r\n"
                                                        : std::string();
    });
    frmSendMsg dialog(LinkFactory::FromSettings(1));
    dialog.Prepare({m_page, m_page, std::nullopt});
    dialog.show();
    testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, QStringLiteral("Transmission failure!"));
    // The test picks no display itself, so this text also relies on the window starting with
    // display 10 rather than 11.
    EXPECT_EQ(m_prompts.messages()[0].detail.toStdString(),
              "Display 10 at " + panel.address() +
                  ", line 2 of 2: 5 attempts, the last one failed: no answer within the "
                  "time-out.");
}

// A send window and its Send button, waiting on a silent panel.
struct WindowCase {
    const char* name;
    // The link is built from LinkSettings when this is called, so the send mode and port must be
    // set before it. The page path matters to frmSendMsg only.
    std::function<std::unique_ptr<TransferDialog>(const QString& page)> open;
    std::function<QAbstractButton*(TransferDialog&)> send;
    std::function<QList<QWidget*>(TransferDialog&)> controls;
};

// The send and controls functions cast the dialog to the class that open made in the same entry,
// without a check. Functions of different entries must not be mixed.
std::vector<WindowCase> WindowCases() {
    return {
        {"frmSendMsg",
         [](const QString& page) {
             auto dialog = std::make_unique<frmSendMsg>(LinkFactory::FromSettings());
             dialog->Prepare({page, page, std::nullopt});
             return std::unique_ptr<TransferDialog>(std::move(dialog));
         },
         [](TransferDialog& d) { return testing::Control<QPushButton>(d, "butSend"); },
         [](TransferDialog& d) {
             auto& dialog = static_cast<frmSendMsg&>(d);
             return QList<QWidget*>{testing::Control<QPushButton>(dialog, "butSend"),
                                    testing::Control<QPushButton>(dialog, "butDone"),
                                    testing::Control<QPushButton>(dialog, "butBrowse"),
                                    testing::Control<QComboBox>(dialog, "ComboID"),
                                    testing::Control<QLineEdit>(dialog, "txtPage")};
         }},
        {"frmCommand",
         [](const QString&) { return std::make_unique<frmCommand>(LinkFactory::FromSettings()); },
         [](TransferDialog& d) { return static_cast<frmCommand&>(d).butSend; },
         [](TransferDialog& d) {
             auto& dialog = static_cast<frmCommand&>(d);
             return QList<QWidget*>{testing::Control<QPushButton>(dialog, "butSend"),
                                    testing::Control<QPushButton>(dialog, "butDone"),
                                    testing::Control<QComboBox>(dialog, "ComboID"),
                                    dialog.ListCommand};
         }},
    };
}

// Cancel and Escape stop the transfer at once, over TCP and over a pty: the
// link closed, the transfer ended before its timer ticks again, no further
// frame, no failure told, the window usable and still open.
TEST_F(PageTransferTest, CancelAndEscapeStopTheWindowsTransfer) {
    panel.Silence();
    testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // COM1 is mapped to one end of the pty and ComPort selects it. The test holds the other end
    // open and only reads from it, so a serial transfer waits for an answer that does not come.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM1=" + pty.first().toStdString() + "\r\n");
    SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
    LinkSettings.ComPort = 1;
    QSerialPort silent;
    silent.setPortName(pty.second());
    ASSERT_TRUE(silent.open(QIODevice::ReadWrite));
    QByteArray overPty;
    // Both counts run on through all cases: readAll empties the port, so the bytes are gathered in
    // overPty and its line ends counted. Each case therefore compares with the count it started
    // from, for example 2 before and 3 after.
    const auto frames = [&](bool serial) {
        overPty += silent.readAll();
        return serial ? std::size_t(overPty.count("\r\n")) : panel.frames().size();
    };
    for (const bool serial : {false, true}) {
        LinkSettings.SendMode = serial ? "RS232" : "TCPIP";
        for (const WindowCase& window : WindowCases()) {
            for (const bool escape : {false, true}) {
                SCOPED_TRACE(std::string(window.name) + (escape ? " Escape" : " Cancel") +
                             (serial ? " pty" : " TCP"));
                m_prompts.clear();
                const std::size_t framesBefore = frames(serial);
                auto dialog = window.open(m_page);
                dialog->show();
                EXPECT_FALSE(testing::Control<QPushButton>(*dialog, "butCancel")->isVisible());
                QTest::mouseClick(window.send(*dialog), Qt::LeftButton);
                // One frame out and no answer yet puts the transfer in the middle of its wait, the
                // state in which Cancel and Escape have to work.
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return frames(serial) == framesBefore + 1; }, 3000));
                EXPECT_TRUE(testing::Control<QPushButton>(*dialog, "butCancel")->isVisible());
                EXPECT_TRUE(testing::Control<QPushButton>(*dialog, "butCancel")->isEnabled());
                // Set up before the key or click, since a spy records only signals sent after it
                // was made.
                QSignalSpy ended(dialog.get(), &TransferDialog::transferEnded);
                if (escape) {
                    QTest::keyClick(dialog.get(), Qt::Key_Escape);
                } else {
                    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butCancel"),
                                      Qt::LeftButton);
                }
                ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 1000));
                EXPECT_EQ(ended.at(0).at(0).value<TransferResult>(), TransferResult::Cancelled);
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_FALSE(testing::Control<QPushButton>(*dialog, "butCancel")->isVisible());
                for (QWidget* control : window.controls(*dialog)) {
                    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
                }
                EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                EXPECT_TRUE(m_prompts.messages().empty());
                EXPECT_FALSE(dialog->transferRunning()) << "its link went with it";
                // The cast gives null for frmCommand, so the status text is checked for frmSendMsg
                // alone.
                if (auto* send = qobject_cast<frmSendMsg*>(dialog.get())) {
                    EXPECT_EQ(testing::Control<QLabel>(*send, "lblSendStatus")->text(),
                              QStringLiteral("Transfer cancelled!"));
                }
                // A retry would show up in this time as a second frame, if the cancelled transfer
                // still had a live timer.
                QTest::qWait(400);
                EXPECT_EQ(frames(serial), framesBefore + 1);
            }
        }
    }
}

// The program asked to quit while a window of its main loop waits on a
// silent panel: the loops return at once, the window goes and stops its
// transfer, no further frame leaves and nothing spins. Run in a child
// process, since a quit ends the main loop for good.
TEST_F(PageTransferTest, AQuitDuringATransferEndsAtOnceAndNothingSpins) {
    // In this style the child starts the test program anew and runs this test up to the death
    // test, so it has its own panels and program folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    panel.Silence();
    const auto quitDuringTransfer = [this] {
        // Invalid until the quit is asked for. It thus keeps the watch from quitting twice, and
        // afterwards tells a real quit from loops that ended without one, reported as -1.
        QElapsedTimer sinceQuit;
        // A quit that the window refuses leaves the loops running.
        QTimer::singleShot(3000, [] { std::_Exit(2); });
        // Fires once the main loop runs, so the window's exec is nested in it. The inner zero
        // timer in turn fires inside that exec and clicks Send there.
        QTimer::singleShot(0, [&] {
            frmSendMsg dialog(LinkFactory::FromSettings());
            dialog.Prepare({m_page, m_page, std::nullopt});
            QTimer::singleShot(0, &dialog, [&] {
                QTest::mouseClick(testing::Control<QPushButton>(dialog, "butSend"), Qt::LeftButton);
            });
            QTimer watch;
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!panel.frames().empty() && !sinceQuit.isValid()) {
                    sinceQuit.start();
                    QCoreApplication::quit();
                }
            });
            watch.start();
            dialog.exec();
        });
        QCoreApplication::exec();
        const qint64 quitMs = sinceQuit.isValid() ? sinceQuit.elapsed() : -1;
        // After the quit the wait should cost next to no processor time. A leftover timer or
        // notifier firing without pause would use most of the 300 ms, far above the limit of 100.
        const double cpuBefore = ProcessCpuMs();
        QTest::qWait(300);
        const double spunMs = ProcessCpuMs() - cpuBefore;
        std::fprintf(stderr, "quit after %lld ms, %.1f ms of processor in 300 ms, %zu frames\n",
                     static_cast<long long>(quitMs), spunMs, panel.frames().size());
        const bool ok = quitMs >= 0 && quitMs < 1000 && spunMs < 100 && panel.frames().size() == 1;
        std::fflush(stderr);
        // _Exit runs no destructor: the child's program folder goes here.
        m_dir.remove();
        std::_Exit(ok ? 0 : 1);
    };
    // The child must exit with 0 and have written "quit after" to stderr, hence the flush before
    // _Exit. The 3000 ms guard exits with 2 and fails the test.
    EXPECT_EXIT(quitDuringTransfer(), ::testing::ExitedWithCode(0), "quit after");
}

}  // namespace
}  // namespace pavrix
