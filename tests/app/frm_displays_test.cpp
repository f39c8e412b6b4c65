// The status board against panels on loopback: refreshes, actions on the
// selected rows, Cancel, and the window usable all the while.
#include "app/frm_displays.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/link_factory.h"
#include "tests/support/controls.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/modal.h"
#include "tests/support/plain_page.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "transfer/fleet_run.h"
#include "transfer/frm_page.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;
using testing::LoopbackPanel;

class FrmDisplaysTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        LinkSettings.SendMode = "TCPIP";
        LinkSettings.DelayPeriod = 0;
    }

    // Displays 1 to n, each on a panel of its own; the IDs in `silent` never answer.
    void AddPanels(int n, const std::set<int>& silent = {}, std::int16_t rows = 2,
                   std::int16_t columns = 80) {
        for (int id = 1; id <= n; ++id) {
            panels.push_back(std::make_unique<LoopbackPanel>());
            ASSERT_TRUE(panels.back()->listening());
            if (silent.count(id) != 0) {
                panels.back()->Silence();
            }
            DisplayTable[id] = {rows, columns, 1, panels.back()->address()};
        }
    }

    // A window whose transfers tick `tickMs` apart for each 100 ms they count.
    std::unique_ptr<frmDisplays> Open(int tickMs = 1) {
        auto window = std::make_unique<frmDisplays>(LinkFactory::FromSettings(tickMs));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static bool WaitForEnd(const frmDisplays& window, int timeoutMs = 60000) {
        return QTest::qWaitFor([&] { return !window.running(); }, timeoutMs);
    }

    // The row of the model that shows display `id`.
    static const DisplayBoardRow& Row(frmDisplays& window, int id) {
        for (int i = 0; i < window.board().rowCount(); ++i) {
            if (window.board().row(i).id == id) {
                return window.board().row(i);
            }
        }
        static const DisplayBoardRow none;
        ADD_FAILURE() << "no row for display " << id;
        return none;
    }

    static QVariant Cell(frmDisplays& window, int id, int column, int role) {
        for (int i = 0; i < window.board().rowCount(); ++i) {
            if (window.board().row(i).id == id) {
                return window.board().data(window.board().index(i, column), role);
            }
        }
        return {};
    }

    // Selects the table rows that show the given displays, as ctrl-clicks would.
    static void Select(frmDisplays& window, const std::set<int>& ids) {
        QAbstractItemModel* shown = window.GridDisplays->model();
        QItemSelectionModel* selection = window.GridDisplays->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QModelIndex cell = shown->index(row, DisplayBoardModel::Id);
            if (ids.count(shown->data(cell, DisplayBoardModel::kSortRole).toInt()) != 0) {
                selection->select(cell, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }

    const LoopbackPanel& PanelOf(int id) const { return *panels[std::size_t(id - 1)]; }

    std::vector<std::unique_ptr<LoopbackPanel>> panels;
};

TEST_F(FrmDisplaysTest, ListsEveryConfiguredDisplaySortableById) {
    DisplayTable[7] = {2, 80, 1, "127.0.0.1:5001"};
    DisplayTable[3] = {1, 96, 0, "127.0.0.1:5002"};
    DisplayTable[200] = {12, 160, 1, "127.0.0.1:5003"};
    const auto window = Open();
    EXPECT_EQ(window->windowTitle().toStdString(), "Displays");
    QAbstractItemModel* shown = window->GridDisplays->model();
    ASSERT_EQ(shown->rowCount(), 3);
    QStringList headers;
    for (int column = 0; column < shown->columnCount(); ++column) {
        headers << shown->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers, (QStringList{"ID", "Dimension", "Color", "Address", "State", "Last Answer",
                                    "Round Trip", "Result"}));
    const auto column = [&](int c) {
        QStringList texts;
        for (int row = 0; row < shown->rowCount(); ++row) {
            texts << shown->index(row, c).data().toString();
        }
        return texts;
    };
    EXPECT_EQ(column(DisplayBoardModel::Id), (QStringList{"ID003", "ID007", "ID200"}));
    EXPECT_EQ(column(DisplayBoardModel::Dimension), (QStringList{"1x96", "2x80", "12x160"}));
    EXPECT_EQ(column(DisplayBoardModel::Color),
              (QStringList{"Mono-Color", "Tri-Color", "Tri-Color"}));
    EXPECT_EQ(column(DisplayBoardModel::Address),
              (QStringList{"127.0.0.1:5002", "127.0.0.1:5001", "127.0.0.1:5003"}));
    // A click on the ID heading turns the order round.
    QHeaderView* header = window->GridDisplays->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(column(DisplayBoardModel::Id), (QStringList{"ID200", "ID007", "ID003"}));
    // Nothing is selected: nothing to act on; Refresh and the refresh timer's
    // check box are there, the timer off.
    for (QPushButton* button :
         {window->butPoll, window->butSetClock, window->butRunPage, window->butSendMsg}) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
    EXPECT_TRUE(window->butRefresh->isEnabled());
    EXPECT_FALSE(window->chkAutoRefresh->isChecked());
    EXPECT_FALSE(window->TimerRefresh->isActive());
    EXPECT_FALSE(window->butCancel->isEnabled());
    // Transfer Log opens one log window beside the board, and again after it was closed.
    QTest::mouseClick(window->butTransferLog, Qt::LeftButton);
    QPointer<frmTransferLog> log = window->transferLog();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_FALSE(log->isModal());
    QTest::mouseClick(window->butTransferLog, Qt::LeftButton);
    EXPECT_EQ(window->transferLog(), log) << "one log window";
    log->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.isNull(); }, 1000));
    QTest::mouseClick(window->butTransferLog, Qt::LeftButton);
    ASSERT_NE(window->transferLog(), nullptr);
    EXPECT_TRUE(window->transferLog()->isVisible());
}

// With the second language on, a column heading named in the file shows the
// file's text; the others keep their English one.
TEST_F(FrmDisplaysTest, ColumnHeadingsComeFromTheLanguageFile) {
    WriteFile(QStringLiteral("langSetting.INI"),
              "[frmDisplays]\r\nGridDisplays.Col(4)=Zustand\r\nGridDisplays.Col(7)=Ergebnis\r\n");
    LanguageOn = true;
    const auto window = Open();
    QAbstractItemModel* shown = window->GridDisplays->model();
    QStringList headers;
    for (int column = 0; column < shown->columnCount(); ++column) {
        headers << shown->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers, (QStringList{"ID", "Dimension", "Color", "Address", "Zustand", "Last Answer",
                                    "Round Trip", "Ergebnis"}));
}

// 64 displays, eight of them silent, and one whose port takes no connection:
// each row gets its own state as its display ends, while the window goes on
// handling events and clicks.
TEST_F(FrmDisplaysTest, ARefreshOf64FillsEachRowAsItsDisplayEndsWhileTheWindowHandlesEvents) {
    std::set<int> silent;
    for (int id = 4; id <= 64; id += 8) {
        silent.insert(id);
    }
    AddPanels(64, silent);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    DisplayTable[65] = {2, 80, 1, "127.0.0.1:" + std::to_string(closed.serverPort())};
    closed.close();
    const auto window = Open(10);

    // Turns of the event loop during the refresh, and the most rows polled at once.
    int turns = 0;
    int mostPolled = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!window->running()) {
            return;
        }
        ++turns;
        int polled = 0;
        for (int i = 0; i < window->board().rowCount(); ++i) {
            polled += window->board().row(i).state == "polling" ? 1 : 0;
        }
        mostPolled = std::max(mostPolled, polled);
    });
    turn.start();
    QTest::mouseClick(window->butRefresh, Qt::LeftButton);
    ASSERT_TRUE(window->running());
    EXPECT_FALSE(window->butRefresh->isEnabled());
    EXPECT_TRUE(window->butCancel->isEnabled());

    // The first display that answered shows it while the silent ones still wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(*window, 1).state == "online"; }, 30000));
    EXPECT_TRUE(window->running());
    EXPECT_NE(Row(*window, 4).state.toStdString(), "no answer");
    // The count of displays done goes up as they end, before the silent ones have.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->lblStatus->text().endsWith(" of 65 displays done"); }, 30000));
    EXPECT_TRUE(window->running());
    // A click on a row selects it during the refresh, and selecting enables nothing that acts.
    const QRect third =
        window->GridDisplays->visualRect(window->GridDisplays->model()->index(2, 0));
    QTest::mouseClick(window->GridDisplays->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_TRUE(window->running());
    ASSERT_EQ(window->GridDisplays->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(window->GridDisplays->selectionModel()->selectedRows()[0].row(), 2);
    EXPECT_FALSE(window->butPoll->isEnabled());

    ASSERT_TRUE(WaitForEnd(*window));
    EXPECT_GT(turns, 20) << "the event loop turned " << turns << " times during the refresh";
    EXPECT_EQ(mostPolled, kDefaultFleetParallel);
    for (int id = 1; id <= 64; ++id) {
        SCOPED_TRACE(id);
        const DisplayBoardRow& row = Row(*window, id);
        const bool answers = silent.count(id) == 0;
        EXPECT_EQ(row.state.toStdString(), answers ? "online" : "no answer");
        EXPECT_EQ(row.roundTripMs.has_value(), answers);
        EXPECT_EQ(row.lastAnswer.isValid(), answers);
        EXPECT_EQ(Cell(*window, id, DisplayBoardModel::RoundTrip, Qt::DisplayRole)
                      .toString()
                      .endsWith(" ms"),
                  answers);
        EXPECT_EQ(PanelOf(id).frames().size(), answers ? 1u : 5u);
    }
    EXPECT_EQ(Row(*window, 65).state.toStdString(), "cannot connect");
    EXPECT_EQ(window->lblStatus->text().toStdString(), "56 of 65 displays online");
    EXPECT_TRUE(window->butRefresh->isEnabled());
    EXPECT_TRUE(window->butPoll->isEnabled());  // the row clicked meanwhile
    EXPECT_TRUE(m_prompts.messages().empty());
}

// Displays on the serial link share one line: the refresh polls them one
// after another over the one port, each in its turn.
TEST_F(FrmDisplaysTest, OnTheSerialLinkTheDisplaysArePolledOneAfterAnother) {
    testing::WiredPanel wired(testing::Wire::Pty);
    ASSERT_TRUE(wired.ok()) << wired.Problem();
    ASSERT_TRUE(wired.Start({"--id", "1", "--id", "2", "--id", "3"})) << wired.Problem();
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM2=" + wired.SerialDevice().toStdString() + "\r\n");
    LinkSettings.SendMode = "RS232";
    for (int id = 1; id <= 4; ++id) {
        DisplayTable[id] = {2, 80, 1, ""};
    }
    const auto window = Open(testing::kWireTickMs);
    QTest::mouseClick(window->butRefresh, Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(*window));
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(Row(*window, id).state.toStdString(), "online") << id;
    }
    // The panel plays no display 4: its five attempts come last.
    EXPECT_EQ(Row(*window, 4).state.toStdString(), "no answer");
    QStringList expected = {"<ID01><?>\\r\\n", "<ID02><?>\\r\\n", "<ID03><?>\\r\\n"};
    for (int attempt = 0; attempt < 5; ++attempt) {
        expected << "<ID04><?>\\r\\n";
    }
    EXPECT_EQ(wired.Received(int(expected.size())), expected);
}

// Poll on three of four rows: each selected row says how its display did,
// a failure marked for the eye and for a screen reader; no message box.
TEST_F(FrmDisplaysTest, PollOnTheSelectedRowsShowsEachRowsResult) {
    AddPanels(4, {3});
    const auto window = Open();
    Select(*window, {1, 2, 3});
    ASSERT_TRUE(window->butPoll->isEnabled());
    QTest::mouseClick(window->butPoll, Qt::LeftButton);
    EXPECT_FALSE(window->butSetClock->isEnabled());
    ASSERT_TRUE(WaitForEnd(*window));

    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Row(*window, id).state.toStdString(), "ok");
        EXPECT_EQ(Row(*window, id).result.toStdString(), "Command is sent successfully!");
        EXPECT_TRUE(Row(*window, id).lastAnswer.isValid());
        EXPECT_FALSE(Cell(*window, id, DisplayBoardModel::Result, Qt::DecorationRole).isValid());
        EXPECT_EQ(PanelOf(id).frames(),
                  std::vector<std::string>{"<ID0" + std::to_string(id) + "><?>\r\n"});
    }
    const DisplayBoardRow& failed = Row(*window, 3);
    EXPECT_EQ(failed.state.toStdString(), "failed");
    EXPECT_EQ(failed.result.toStdString(), "Polling error!");
    EXPECT_TRUE(failed.detail.contains("5 attempts")) << failed.detail.toStdString();
    EXPECT_TRUE(Cell(*window, 3, DisplayBoardModel::Result, Qt::DecorationRole).isValid());
    EXPECT_TRUE(Cell(*window, 3, DisplayBoardModel::Result, Qt::ForegroundRole).isValid());
    EXPECT_EQ(Cell(*window, 3, DisplayBoardModel::Result, Qt::ToolTipRole).toString(),
              failed.detail);
    EXPECT_EQ(Cell(*window, 3, DisplayBoardModel::Result, Qt::AccessibleTextRole).toString(),
              "failed: Polling error!");
    EXPECT_EQ(PanelOf(3).frames().size(), 5u);
    // The row left out was not touched.
    EXPECT_TRUE(Row(*window, 4).state.isEmpty());
    EXPECT_EQ(PanelOf(4).connections(), 0);
    EXPECT_EQ(window->lblStatus->text().toStdString(), "2 of 3 displays ok");
    EXPECT_TRUE(m_prompts.messages().empty());
}

// Set Clock goes to each selected display; over TCP it awaits no answer, so
// a silent display is told the time too, its row shows no answer, and no row
// reads "ok": nothing confirmed the clock.
TEST_F(FrmDisplaysTest, SetClockGoesToEachSelectedDisplay) {
    AddPanels(3, {2});
    const auto window = Open();
    Select(*window, {1, 2});
    QTest::mouseClick(window->butSetClock, Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(*window));
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(PanelOf(id).frames().size(), 1u);
        EXPECT_EQ(PanelOf(id).frames()[0].substr(0, 2), "<T");
        EXPECT_EQ(Row(*window, id).state.toStdString(), "sent");
        EXPECT_EQ(Row(*window, id).result.toStdString(), "Set Clock Finished!");
        EXPECT_FALSE(Row(*window, id).lastAnswer.isValid());
    }
    EXPECT_EQ(PanelOf(3).connections(), 0);
    EXPECT_EQ(window->lblStatus->text().toStdString(), "0 of 2 displays ok, 2 sent");
}

// Run Page asks for the page once, and every selected display gets it.
TEST_F(FrmDisplaysTest, RunPageAsksForThePageOnceForAll) {
    AddPanels(3);
    const auto window = Open();
    Select(*window, {1, 3});
    int asked = 0;
    AnswerNextModal<frmPage>([&](frmPage& page) {
        ++asked;
        testing::Control<QLineEdit>(page, "txtPage")->setText(QStringLiteral("7"));
        QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
    });
    QTest::mouseClick(window->butRunPage, Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(*window));
    EXPECT_EQ(asked, 1);
    for (int id : {1, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(PanelOf(id).frames(),
                  std::vector<std::string>{"<ID0" + std::to_string(id) + "><RP007>\r\n"});
        EXPECT_EQ(Row(*window, id).result.toStdString(), "Page 7 is running.");
    }
    EXPECT_EQ(PanelOf(2).connections(), 0);
}

// One message file to three displays, one of which has another dimension:
// that one is refused in its own row and receives nothing; the others get
// the page.
TEST_F(FrmDisplaysTest, SendMessageFileRefusesADisplayOfAnotherDimensionInItsRowOnly) {
    AddPanels(3);
    DisplayTable[2].Rows = 1;
    DisplayTable[2].Columns = 96;
    const QString page = Path(QStringLiteral("page.msg"));
    ASSERT_EQ(testing::WritePlainPage(page, 2, 80), FileError::None);
    const auto window = Open();
    window->GridDisplays->setFocus();
    QTest::keyClick(window->GridDisplays, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(window->GridDisplays->selectionModel()->selectedRows().size(), 3);
    m_prompts.ChooseNext(page);
    AnswerNextModal<frmPage>([](frmPage& dialog) {
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOk"), Qt::LeftButton);
    });
    QTest::mouseClick(window->butSendMsg, Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(*window));

    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    for (int id : {1, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Row(*window, id).state.toStdString(), "ok");
        EXPECT_EQ(Row(*window, id).result.toStdString(), "Transmission finished!");
        EXPECT_EQ(PanelOf(id).frames().size(), 2u);
    }
    EXPECT_EQ(Row(*window, 2).state.toStdString(), "refused");
    EXPECT_EQ(Row(*window, 2).result.toStdString(), "Dimension not matched!");
    EXPECT_TRUE(Cell(*window, 2, DisplayBoardModel::Result, Qt::DecorationRole).isValid());
    EXPECT_EQ(PanelOf(2).connections(), 0);
    EXPECT_EQ(window->lblStatus->text().toStdString(), "2 of 3 displays ok");
    EXPECT_TRUE(m_prompts.messages().empty());
}

// Cancel, Escape and closing the window each stop a refresh of 40 silent
// displays: those that run and those that wait their turn end cancelled, and
// no further frame leaves.
enum class Stop { Cancel, Escape, Close };

class FrmDisplaysStopTest : public FrmDisplaysTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(FrmDisplaysStopTest, StopsARefresh) {
    const Stop stop = GetParam();
    std::set<int> silent;
    for (int id = 1; id <= 40; ++id) {
        silent.insert(id);
    }
    AddPanels(40, silent);
    const auto window = Open(testing::kWireTickMs);
    const auto sent = [&] {
        std::size_t frames = 0;
        for (const auto& panel : panels) {
            frames += panel->frames().size();
        }
        return frames;
    };
    QTest::mouseClick(window->butRefresh, Qt::LeftButton);
    // The first attempt of as many displays as run together.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sent() >= std::size_t(kDefaultFleetParallel); }, 10000));
    ASSERT_TRUE(window->running());
    switch (stop) {
        case Stop::Cancel:
            QTest::mouseClick(window->butCancel, Qt::LeftButton);
            break;
        case Stop::Escape:
            QTest::keyClick(window->GridDisplays, Qt::Key_Escape);
            break;
        case Stop::Close:
            window->close();
            break;
    }
    ASSERT_TRUE(WaitForEnd(*window, 5000));
    EXPECT_EQ(window->isVisible(), stop != Stop::Close);
    std::vector<std::size_t> frames;
    for (const auto& panel : panels) {
        frames.push_back(panel->frames().size());
    }
    // Longer than an acknowledgement's wait at that tick: a further attempt would be there.
    QTest::qWait(15 * testing::kWireTickMs);
    for (int id = 1; id <= 40; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Row(*window, id).state.toStdString(), "cancelled");
        EXPECT_EQ(PanelOf(id).frames().size(), frames[std::size_t(id - 1)]);
    }
    if (stop != Stop::Close) {
        EXPECT_TRUE(window->butRefresh->isEnabled());
        EXPECT_FALSE(window->butCancel->isEnabled());
    }
    EXPECT_TRUE(m_prompts.messages().empty());
}

const char* StopName(Stop stop) {
    switch (stop) {
        case Stop::Cancel:
            return "Cancel";
        case Stop::Escape:
            return "Escape";
        case Stop::Close:
            break;
    }
    return "Close";
}

void PrintTo(Stop stop, std::ostream* out) { *out << StopName(stop); }

INSTANTIATE_TEST_SUITE_P(Stops, FrmDisplaysStopTest,
                         ::testing::Values(Stop::Cancel, Stop::Escape, Stop::Close),
                         [](const auto& info) { return std::string(StopName(info.param)); });

// The program asked to quit while the board, run from the main loop, polls
// silent displays: the loops return at once, the window goes, and no display
// gets a further attempt. In a child process, since a quit ends the main loop
// for good.
TEST_F(FrmDisplaysTest, AQuitDuringARefreshStopsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddPanels(3, {1, 2, 3});
    const auto quitDuringRefresh = [this] {
        QElapsedTimer sinceQuit;
        // A quit that the window refuses leaves the loops running.
        QTimer::singleShot(4000, [] { std::_Exit(2); });
        QTimer::singleShot(0, [&] {
            frmDisplays board(LinkFactory::FromSettings(testing::kWireTickMs));
            QTimer::singleShot(0, &board,
                               [&] { QTest::mouseClick(board.butRefresh, Qt::LeftButton); });
            QTimer watch;
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!sinceQuit.isValid() && !PanelOf(3).frames().empty()) {
                    sinceQuit.start();
                    QCoreApplication::quit();
                }
            });
            watch.start();
            board.exec();
        });
        QCoreApplication::exec();
        const qint64 quitMs = sinceQuit.isValid() ? sinceQuit.elapsed() : -1;
        // Longer than the acknowledgement wait: a second attempt would have come.
        QTest::qWait(15 * testing::kWireTickMs);
        std::size_t frames = 0;
        for (const auto& panel : panels) {
            frames += panel->frames().size();
        }
        std::fprintf(stderr, "quit after %lld ms, %zu frames\n", static_cast<long long>(quitMs),
                     frames);
        std::fflush(stderr);
        // _Exit runs no destructor: the child's program folder goes here.
        m_dir.remove();
        std::_Exit(quitMs >= 0 && quitMs < 1000 && frames == 3 ? 0 : 1);
    };
    EXPECT_EXIT(quitDuringRefresh(), ::testing::ExitedWithCode(0), "quit after");
}

// Switched on, the refresh repeats; a refresh that still runs when the
// timer comes again is left to end, never doubled.
TEST_F(FrmDisplaysTest, RefreshEveryRepeatsWithoutTwoAtOnce) {
    AddPanels(1, {1});
    const auto window = Open(testing::kWireTickMs);
    window->txtRefreshSeconds->setValue(1);
    QTest::mouseClick(window->chkAutoRefresh, Qt::LeftButton);
    ASSERT_TRUE(window->chkAutoRefresh->isChecked());
    EXPECT_EQ(window->TimerRefresh->interval(), 1000);
    // The timer's turns come faster than the silent display's five attempts
    // end: in the test a turn every 50 ms, not every second.
    window->TimerRefresh->setInterval(50);
    QSignalSpy turns(window->TimerRefresh, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->running(); }, 5000));
    // The silent display holds the refresh over several turns of the timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return turns.count() >= 4; }, 5000));
    EXPECT_TRUE(window->running());
    EXPECT_EQ(PanelOf(1).connections(), 1);
    ASSERT_TRUE(WaitForEnd(*window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PanelOf(1).connections() == 2; }, 5000));
    QTest::mouseClick(window->chkAutoRefresh, Qt::LeftButton);
    EXPECT_FALSE(window->TimerRefresh->isActive());
}

// With "Refresh every" on, the timer turns while Run Page asks for its page:
// no refresh starts under the dialog, so the page confirmed after two turns
// reaches the panel, and the refresh comes back after it.
TEST_F(FrmDisplaysTest, RunPageAskedWhileRefreshEveryIsOnReachesThePanel) {
    AddPanels(1);
    const auto window = Open();
    window->txtRefreshSeconds->setValue(1);
    QTest::mouseClick(window->chkAutoRefresh, Qt::LeftButton);
    ASSERT_TRUE(window->TimerRefresh->isActive());
    Select(*window, {1});
    const std::string poll = "<ID01><?>\r\n";
    const std::string runPage = "<ID01><RP007>\r\n";
    QSignalSpy turns(window->TimerRefresh, &QTimer::timeout);
    std::size_t framesBefore = 0;
    AnswerNextModal<frmPage>([&](frmPage& page) {
        framesBefore = PanelOf(1).frames().size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return turns.count() >= 2; }, 10000));
        testing::Control<QLineEdit>(page, "txtPage")->setText(QStringLiteral("7"));
        QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
    });
    // Clicked at once when the board is idle, before the timer can turn.
    ASSERT_TRUE(WaitForEnd(*window));
    ASSERT_TRUE(window->butRunPage->isEnabled());
    QTest::mouseClick(window->butRunPage, Qt::LeftButton);
    ASSERT_GE(turns.count(), 2);

    const auto& frames = PanelOf(1).frames();
    const auto sent = [&](const std::string& frame, std::size_t from) {
        return std::find(frames.begin() + long(std::min(from, frames.size())), frames.end(), frame);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(runPage, framesBefore) != frames.end(); }, 10000))
        << "the confirmed Run Page never reached the panel";
    const std::size_t ran = std::size_t(sent(runPage, framesBefore) - frames.begin());
    EXPECT_EQ(ran, framesBefore) << "a poll went out while the page was asked for";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent(poll, ran + 1) != frames.end(); }, 10000))
        << "the refresh did not come back";
    EXPECT_EQ(Row(*window, 1).result.toStdString(), "Page 7 is running.");
    QTest::mouseClick(window->chkAutoRefresh, Qt::LeftButton);
    EXPECT_TRUE(WaitForEnd(*window));
}

}  // namespace
}  // namespace pavrix
