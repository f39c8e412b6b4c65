// The status board against panels on loopback: refreshes, actions on the
// selected rows, Cancel, and the window usable all the while.
#include "app/frm_displays.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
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
#include "tests/support/plain_schedule.h"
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

    // A window whose transfers tick `tickMs` apart for each 100 ms they count;
    // unless `polling`, the poll that it starts as it opens has ended.
    std::unique_ptr<frmDisplays> Open(int tickMs = 1, bool polling = false) {
        auto window = std::make_unique<frmDisplays>(LinkFactory::FromSettings(tickMs));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (DisplayIdListEntries(false).empty()) {
            return window;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->running(); }, 5000))
            << "no poll as the board opened";
        if (!polling) {
            EXPECT_TRUE(WaitForEnd(*window));
        }
        return window;
    }

    template <typename T = QPushButton>
    static T* Child(const frmDisplays& window, const char* name) {
        T* control = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static QTableView* Grid(const frmDisplays& window) {
        return Child<QTableView>(window, "GridDisplays");
    }
    static QCheckBox* AutoRefresh(const frmDisplays& window) {
        return Child<QCheckBox>(window, "chkAutoRefresh");
    }
    static QSpinBox* Seconds(const frmDisplays& window) {
        return Child<QSpinBox>(window, "txtRefreshSeconds");
    }
    static QTimer* Timer(const frmDisplays& window) {
        return Child<QTimer>(window, "TimerRefresh");
    }
    static QString Footer(const frmDisplays& window) {
        return Child<QLabel>(window, "lblStatus")->text();
    }
    static void Click(const frmDisplays& window, const char* button) {
        QTest::mouseClick(Child(window, button), Qt::LeftButton);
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
        QAbstractItemModel* shown = Grid(window)->model();
        QItemSelectionModel* selection = Grid(window)->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QModelIndex cell = shown->index(row, DisplayBoardModel::Id);
            if (ids.count(shown->data(cell, DisplayBoardModel::kSortRole).toInt()) != 0) {
                selection->select(cell, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }

    const LoopbackPanel& PanelOf(int id) const { return *panels[std::size_t(id - 1)]; }
    LoopbackPanel& PanelOf(int id) { return *panels[std::size_t(id - 1)]; }
    // The frames of display `id` from the `from`th on.
    std::vector<std::string> FramesSince(int id, std::size_t from) const {
        const auto& frames = PanelOf(id).frames();
        return {frames.begin() + long(std::min(from, frames.size())), frames.end()};
    }

    std::vector<std::unique_ptr<LoopbackPanel>> panels;
};

TEST_F(FrmDisplaysTest, ListsEveryConfiguredDisplaySortableById) {
    DisplayTable[7] = {2, 80, 1, "127.0.0.1:5001"};
    DisplayTable[3] = {1, 96, 0, "127.0.0.1:5002"};
    DisplayTable[200] = {12, 160, 1, "127.0.0.1:5003"};
    const auto window = Open();
    EXPECT_EQ(window->windowTitle().toStdString(), "Displays");
    QAbstractItemModel* shown = Grid(*window)->model();
    ASSERT_EQ(shown->rowCount(), 3);
    QHeaderView* header = Grid(*window)->horizontalHeader();
    QStringList headers;
    for (int column = 0; column < shown->columnCount(); ++column) {
        headers << shown->headerData(header->logicalIndex(column), Qt::Horizontal).toString();
    }
    // As the operator sees them: the name beside the ID.
    EXPECT_EQ(headers, (QStringList{"ID", "Name", "Dimension", "Color", "Address", "State",
                                    "Last Answer", "Round Trip", "Result", "Cause"}));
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
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(column(DisplayBoardModel::Id), (QStringList{"ID200", "ID007", "ID003"}));
    // Nothing is selected: nothing to act on; Refresh and the refresh timer's
    // check box are there, the timer off.
    for (const char* button : {"butPoll", "butSetClock", "butRunPage", "butDeletePage",
                               "butDeleteAll", "butSendMsg", "butSendSch", "butSendShift"}) {
        EXPECT_FALSE(Child(*window, button)->isEnabled()) << button;
    }
    EXPECT_TRUE(Child(*window, "butRefresh")->isEnabled());
    EXPECT_FALSE(AutoRefresh(*window)->isChecked());
    EXPECT_FALSE(Timer(*window)->isActive());
    EXPECT_FALSE(Child(*window, "butCancel")->isEnabled());
    // Transfer Log opens one log window beside the board, and again after it was closed.
    Click(*window, "butTransferLog");
    QPointer<frmTransferLog> log = window->transferLog();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_FALSE(log->isModal());
    Click(*window, "butTransferLog");
    EXPECT_EQ(window->transferLog(), log) << "one log window";
    log->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.isNull(); }, 1000));
    Click(*window, "butTransferLog");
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
    QAbstractItemModel* shown = Grid(*window)->model();
    QStringList headers;
    for (int column = 0; column < shown->columnCount(); ++column) {
        headers << shown->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers, (QStringList{"ID", "Dimension", "Color", "Address", "Zustand", "Last Answer",
                                    "Round Trip", "Ergebnis", "Cause", "Name"}));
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
    std::vector<std::size_t> before;
    for (int id = 1; id <= 64; ++id) {
        before.push_back(PanelOf(id).frames().size());
    }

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
            polled += window->board().row(i).progress == "polling" ? 1 : 0;
        }
        mostPolled = std::max(mostPolled, polled);
    });
    turn.start();
    Click(*window, "butRefresh");
    ASSERT_TRUE(window->running());
    EXPECT_FALSE(Child(*window, "butRefresh")->isEnabled());
    EXPECT_TRUE(Child(*window, "butCancel")->isEnabled());

    // The first display that answered shows it while the silent ones still wait.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Cell(*window, 1, DisplayBoardModel::State, Qt::DisplayRole) == "online"; },
        30000));
    EXPECT_TRUE(window->running());
    EXPECT_NE(Cell(*window, 4, DisplayBoardModel::State, Qt::DisplayRole).toString(), "no answer");
    // The count of displays done goes up as they end, before the silent ones have.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Footer(*window).endsWith(" of 65 displays done"); }, 30000));
    EXPECT_TRUE(window->running());
    // A click on a row selects it during the refresh, and what acts on it is there at once.
    const QRect third = Grid(*window)->visualRect(Grid(*window)->model()->index(2, 0));
    QTest::mouseClick(Grid(*window)->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_TRUE(window->running());
    ASSERT_EQ(Grid(*window)->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(Grid(*window)->selectionModel()->selectedRows()[0].row(), 2);
    EXPECT_TRUE(Child(*window, "butPoll")->isEnabled());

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
        EXPECT_EQ(PanelOf(id).frames().size() - before[std::size_t(id - 1)], answers ? 1u : 5u);
    }
    EXPECT_EQ(Row(*window, 65).state.toStdString(), "cannot connect");
    EXPECT_EQ(Row(*window, 65).cause.toStdString(), "connection refused");
    EXPECT_EQ(Footer(*window).toStdString(), "56 of 65 displays online");
    EXPECT_TRUE(Child(*window, "butRefresh")->isEnabled());
    EXPECT_TRUE(m_prompts.messages().empty());
}

// Displays on the serial link share one line: the poll as the board opens
// goes to them one after another over the one port, each in its turn.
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

// On the serial line an action cannot run beside the refresh, which holds
// the one port: the refresh stops, the action follows once it has let go,
// and no row reads a port error from the two meeting.
TEST_F(FrmDisplaysTest, OnTheSerialLineAnActionWaitsForTheRefreshToLetGo) {
    testing::WiredPanel wired(testing::Wire::Pty);
    ASSERT_TRUE(wired.ok()) << wired.Problem();
    ASSERT_TRUE(wired.Start({"--id", "1", "--id", "2"})) << wired.Problem();
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM2=" + wired.SerialDevice().toStdString() + "\r\n");
    LinkSettings.SendMode = "RS232";
    for (int id = 1; id <= 4; ++id) {
        DisplayTable[id] = {2, 80, 1, ""};
    }
    const auto window = Open(testing::kWireTickMs, true);
    // The poll as the board opens is at silent display 3, display 4 still to come.
    const QString silent = QStringLiteral("<ID03><?>\\r\\n");
    // The board's transfers run on the event loop: the panel's frames are read while it turns.
    QStringList opening;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            opening = wired.Received(0, 0);
            return !opening.isEmpty() && opening.back() == silent;
        },
        10000))
        << opening.join(' ').toStdString();
    Select(*window, {1});
    Click(*window, "butPoll");
    ASSERT_TRUE(WaitForEnd(*window));

    QStringList frames;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frames = wired.Received(0, 0);
            return frames.back() == QStringLiteral("<ID01><?>\\r\\n");
        },
        5000))
        << frames.join(' ').toStdString();
    EXPECT_LT(frames.count(silent), 5) << "the refresh went on with display 3";
    EXPECT_EQ(frames.count(QStringLiteral("<ID04><?>\\r\\n")), 0);
    EXPECT_EQ(Row(*window, 1).result.toStdString(), "Command is sent successfully!");
    EXPECT_EQ(Row(*window, 3).resultKind, TransferResult::Cancelled);
    EXPECT_EQ(Row(*window, 4).resultKind, TransferResult::Cancelled);
    for (int id = 1; id <= 4; ++id) {
        EXPECT_NE(Row(*window, id).state.toStdString(), "port error") << id;
    }
}

// Poll on three of four rows: each selected row says how its display did,
// a failure marked for the eye and for a screen reader; no message box.
TEST_F(FrmDisplaysTest, PollOnTheSelectedRowsShowsEachRowsResult) {
    AddPanels(4, {3});
    const auto window = Open();
    const DisplayBoardRow leftOut = Row(*window, 4);
    Select(*window, {1, 2, 3});
    ASSERT_TRUE(Child(*window, "butPoll")->isEnabled());
    Click(*window, "butPoll");
    EXPECT_FALSE(Child(*window, "butSetClock")->isEnabled());
    ASSERT_TRUE(WaitForEnd(*window));

    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Row(*window, id).state.toStdString(), "online");
        EXPECT_EQ(Row(*window, id).result.toStdString(), "Command is sent successfully!");
        EXPECT_TRUE(Row(*window, id).cause.isEmpty());
        EXPECT_FALSE(Cell(*window, id, DisplayBoardModel::Result, Qt::DecorationRole).isValid());
        EXPECT_FALSE(Cell(*window, id, DisplayBoardModel::Result, Qt::ForegroundRole).isValid());
        EXPECT_EQ(FramesSince(id, 1),
                  std::vector<std::string>{"<ID0" + std::to_string(id) + "><?>\r\n"});
    }
    const DisplayBoardRow& failed = Row(*window, 3);
    EXPECT_EQ(failed.state.toStdString(), "no answer");
    EXPECT_EQ(failed.result.toStdString(), "Polling error!");
    EXPECT_TRUE(failed.cause.contains("5 attempts")) << failed.cause.toStdString();
    // The result carries its time; the cause is a column of its own.
    const QString shown = Cell(*window, 3, DisplayBoardModel::Result, Qt::DisplayRole).toString();
    EXPECT_TRUE(QTime::fromString(shown.left(8), QStringLiteral("hh:mm:ss")).isValid())
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(" Polling error!")) << shown.toStdString();
    EXPECT_EQ(Cell(*window, 3, DisplayBoardModel::Cause, Qt::DisplayRole).toString(), failed.cause);
    EXPECT_TRUE(Cell(*window, 3, DisplayBoardModel::Result, Qt::DecorationRole).isValid());
    for (const int column :
         {DisplayBoardModel::State, DisplayBoardModel::Result, DisplayBoardModel::Cause}) {
        EXPECT_EQ(Cell(*window, 3, column, Qt::ForegroundRole).value<QBrush>().color(),
                  window->board().failureColor())
            << column;
    }
    EXPECT_EQ(Cell(*window, 3, DisplayBoardModel::Result, Qt::AccessibleTextRole).toString(),
              "failed: Polling error!");
    EXPECT_EQ(FramesSince(3, 5).size(), 5u);
    // The row left out was not touched.
    EXPECT_EQ(Row(*window, 4).resultAt, leftOut.resultAt);
    EXPECT_EQ(PanelOf(4).connections(), 1);
    EXPECT_EQ(Footer(*window).toStdString(), "2 of 3 displays ok");
    EXPECT_TRUE(m_prompts.messages().empty());
}

// Set Clock goes to each selected display; over TCP it awaits no answer, so
// a silent display is told the time too, and no row reads "ok" or a fresh
// answer: nothing confirmed the clock.
TEST_F(FrmDisplaysTest, SetClockGoesToEachSelectedDisplay) {
    AddPanels(3, {2});
    const auto window = Open();
    const QDateTime answered = Row(*window, 1).lastAnswer;
    Select(*window, {1, 2});
    Click(*window, "butSetClock");
    ASSERT_TRUE(WaitForEnd(*window));
    EXPECT_EQ(FramesSince(1, 1).size(), 1u);
    EXPECT_EQ(FramesSince(2, 5).size(), 1u);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(PanelOf(id).frames().back().substr(0, 2), "<T");
        EXPECT_EQ(Row(*window, id).resultKind, TransferResult::Sent);
        EXPECT_EQ(Row(*window, id).result.toStdString(), "Set Clock Finished!");
        EXPECT_FALSE(Row(*window, id).failed);
    }
    // Each state is what the poll as the board opened found.
    EXPECT_EQ(Row(*window, 1).lastAnswer, answered);
    EXPECT_EQ(Row(*window, 2).state.toStdString(), "no answer");
    EXPECT_EQ(PanelOf(3).connections(), 1);
    EXPECT_EQ(Footer(*window).toStdString(), "0 of 2 displays ok, 2 sent");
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
    Click(*window, "butRunPage");
    ASSERT_TRUE(WaitForEnd(*window));
    EXPECT_EQ(asked, 1);
    for (int id : {1, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(FramesSince(id, 1),
                  std::vector<std::string>{"<ID0" + std::to_string(id) + "><RP007>\r\n"});
        EXPECT_EQ(Row(*window, id).result.toStdString(), "Page 7 is running.");
    }
    EXPECT_EQ(PanelOf(2).connections(), 1);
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
    Grid(*window)->setFocus();
    QTest::keyClick(Grid(*window), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Grid(*window)->selectionModel()->selectedRows().size(), 3);
    m_prompts.ChooseNext(page);
    AnswerNextModal<frmPage>([](frmPage& dialog) {
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOk"), Qt::LeftButton);
    });
    Click(*window, "butSendMsg");
    ASSERT_TRUE(WaitForEnd(*window));

    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    for (int id : {1, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Row(*window, id).state.toStdString(), "online");
        EXPECT_EQ(Row(*window, id).result.toStdString(), "Transmission finished!");
        EXPECT_EQ(FramesSince(id, 1).size(), 2u);
    }
    // Refused before any frame: the display's state stays what the poll found.
    EXPECT_EQ(Row(*window, 2).resultKind, TransferResult::Refused);
    EXPECT_EQ(Row(*window, 2).result.toStdString(), "Dimension not matched!");
    // Its cause names both dimensions.
    EXPECT_EQ(Row(*window, 2).cause.toStdString(), "the page is 2 x 80, display 2 is 1 x 96");
    EXPECT_EQ(Row(*window, 2).state.toStdString(), "online");
    EXPECT_TRUE(Cell(*window, 2, DisplayBoardModel::Result, Qt::DecorationRole).isValid());
    EXPECT_EQ(PanelOf(2).connections(), 1);
    EXPECT_EQ(Footer(*window).toStdString(), "2 of 3 displays ok");
    EXPECT_TRUE(m_prompts.messages().empty());
}

// Cancel, Escape and closing the window each stop the refresh of 40 silent
// displays that the board starts as it opens: those that run and those that
// wait their turn end cancelled, and no further frame leaves.
enum class Stop { Cancel, Escape, Close };

class FrmDisplaysStopTest : public FrmDisplaysTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(FrmDisplaysStopTest, StopsARefresh) {
    const Stop stop = GetParam();
    std::set<int> silent;
    for (int id = 1; id <= 40; ++id) {
        silent.insert(id);
    }
    AddPanels(40, silent);
    const auto window = Open(testing::kWireTickMs, true);
    const auto sent = [&] {
        std::size_t frames = 0;
        for (const auto& panel : panels) {
            frames += panel->frames().size();
        }
        return frames;
    };
    // The first attempt of as many displays as run together.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sent() >= std::size_t(kDefaultFleetParallel); }, 10000));
    ASSERT_TRUE(window->running());
    switch (stop) {
        case Stop::Cancel:
            Click(*window, "butCancel");
            break;
        case Stop::Escape:
            QTest::keyClick(Grid(*window), Qt::Key_Escape);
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
        EXPECT_EQ(Row(*window, id).resultKind, TransferResult::Cancelled);
        EXPECT_TRUE(Row(*window, id).progress.isEmpty());
        EXPECT_EQ(PanelOf(id).frames().size(), frames[std::size_t(id - 1)]);
    }
    if (stop != Stop::Close) {
        EXPECT_TRUE(Child(*window, "butRefresh")->isEnabled());
        EXPECT_FALSE(Child(*window, "butCancel")->isEnabled());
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
            // The board polls as it opens.
            frmDisplays board(LinkFactory::FromSettings(testing::kWireTickMs));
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
// timer comes again is skipped, never doubled nor queued.
TEST_F(FrmDisplaysTest, RefreshEveryRepeatsWithoutTwoAtOnce) {
    AddPanels(1, {1});
    const auto window = Open(testing::kWireTickMs);
    ASSERT_EQ(PanelOf(1).connections(), 1);
    Seconds(*window)->setValue(1);
    QTest::mouseClick(AutoRefresh(*window), Qt::LeftButton);
    ASSERT_TRUE(AutoRefresh(*window)->isChecked());
    EXPECT_EQ(Timer(*window)->interval(), 1000);
    // The timer's turns come faster than the silent display's five attempts
    // end: in the test a turn every 50 ms, not every second.
    Timer(*window)->setInterval(50);
    QSignalSpy turns(Timer(*window), &QTimer::timeout);
    // Taken as the refresh ends: a loaded machine may start the next one
    // before a wait that looks now and then sees the board idle.
    int turnsAtEnd = -1;
    bool idleAtEnd = false;
    QObject::connect(window.get(), &frmDisplays::runFinished, window.get(), [&] {
        if (turnsAtEnd < 0) {
            turnsAtEnd = int(turns.count());
            idleAtEnd = !window->running();
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->running(); }, 5000));
    // The silent display holds the refresh over several turns of the timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return turns.count() >= 4; }, 5000));
    EXPECT_TRUE(window->running());
    EXPECT_EQ(PanelOf(1).connections(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return turnsAtEnd >= 0; }, 60000));
    EXPECT_TRUE(idleAtEnd);
    // The turns that came meanwhile left no refresh behind them: the next
    // one starts on a turn of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return PanelOf(1).connections() >= 3; }, 5000));
    EXPECT_GT(turns.count(), turnsAtEnd);
    QTest::mouseClick(AutoRefresh(*window), Qt::LeftButton);
    EXPECT_FALSE(Timer(*window)->isActive());
}

// With "Refresh every" on, the timer turns while Run Page asks for its page:
// no refresh starts under the dialog, so the page confirmed after two turns
// reaches the panel, and the refresh comes back after it.
TEST_F(FrmDisplaysTest, RunPageAskedWhileRefreshEveryIsOnReachesThePanel) {
    AddPanels(1);
    const auto window = Open();
    Seconds(*window)->setValue(1);
    QTest::mouseClick(AutoRefresh(*window), Qt::LeftButton);
    ASSERT_TRUE(Timer(*window)->isActive());
    Select(*window, {1});
    const std::string poll = "<ID01><?>\r\n";
    const std::string runPage = "<ID01><RP007>\r\n";
    QSignalSpy turns(Timer(*window), &QTimer::timeout);
    std::size_t framesBefore = 0;
    AnswerNextModal<frmPage>([&](frmPage& page) {
        framesBefore = PanelOf(1).frames().size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return turns.count() >= 2; }, 10000));
        testing::Control<QLineEdit>(page, "txtPage")->setText(QStringLiteral("7"));
        QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitForEnd(*window));
    ASSERT_TRUE(Child(*window, "butRunPage")->isEnabled());
    Click(*window, "butRunPage");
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
    QTest::mouseClick(AutoRefresh(*window), Qt::LeftButton);
    EXPECT_TRUE(WaitForEnd(*window));
}

// An automatic refresh that waits on silent displays leaves the actions
// free: Poll on a row whose poll still runs stops that poll, its own result
// stays in its row, and the rows beside it are refreshed meanwhile.
TEST_F(FrmDisplaysTest, AnActionDuringARefreshTakesOnlyItsRowsPoll) {
    AddPanels(4, {2, 3});
    const auto window = Open(testing::kWireTickMs);
    Select(*window, {2});
    Seconds(*window)->setValue(1);
    Timer(*window)->setInterval(50);
    QTest::mouseClick(AutoRefresh(*window), Qt::LeftButton);
    // The refresh has the silent displays 2 and 3 in their attempts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return PanelOf(3).frames().size() >= 6; }, 10000));
    ASSERT_TRUE(window->refreshing());
    const std::size_t polledBefore = PanelOf(2).frames().size();
    ASSERT_TRUE(Child(*window, "butPoll")->isEnabled());
    Click(*window, "butPoll");
    ASSERT_TRUE(window->acting());
    EXPECT_TRUE(window->refreshing()) << "the rows beside it are still being refreshed";
    EXPECT_TRUE(Row(*window, 2).result.isEmpty()) << "the old result goes when the action starts";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->acting(); }, 20000));
    QTest::mouseClick(AutoRefresh(*window), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(*window));

    // The poll of the refresh stopped: the action's five attempts alone followed.
    EXPECT_EQ(PanelOf(2).frames().size() - polledBefore, 5u);
    EXPECT_EQ(Row(*window, 2).result.toStdString(), "Polling error!");
    EXPECT_EQ(Row(*window, 2).resultKind, TransferResult::Failed);
    EXPECT_EQ(Row(*window, 3).state.toStdString(), "no answer");
    EXPECT_EQ(Row(*window, 4).state.toStdString(), "online");
    EXPECT_EQ(Footer(*window).toStdString(), "0 of 1 displays ok")
        << "an automatic refresh took the footer from the action";
}

// What each kind of display reads after a refresh: its state, the result
// with its time and the cause of a failure; a new run takes the old result
// away before it starts, so no row shows a state beside an earlier result.
TEST_F(FrmDisplaysTest, EachColumnTellsOneThingAndARunClearsTheOldResult) {
    AddPanels(3, {2});
    PanelOf(3).HangUp();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    DisplayTable[4] = {2, 80, 1, "127.0.0.1:" + std::to_string(closed.serverPort())};
    closed.close();
    DisplayTable[5] = {1, 96, 0, panels[0]->address()};
    const QString page = Path(QStringLiteral("page.msg"));
    ASSERT_EQ(testing::WritePlainPage(page, 2, 80), FileError::None);
    const auto window = Open();

    struct Expected {
        int id;
        const char* state;
        const char* result;
        const char* cause;  // a part of it
    };
    const std::vector<Expected> afterRefresh = {
        {1, "online", "ok", ""},
        {2, "no answer", "failed",
         "5 attempts, the last one failed: no answer within the time-out"},
        {3, "connection closed", "failed", "the display closed the connection"},
        {4, "cannot connect", "failed", "connection refused"},
    };
    for (const Expected& row : afterRefresh) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Cell(*window, row.id, DisplayBoardModel::State, Qt::DisplayRole).toString(),
                  row.state);
        EXPECT_EQ(Row(*window, row.id).result.toStdString(), row.result);
        EXPECT_TRUE(Row(*window, row.id).resultAt.isValid());
        const QString cause = Row(*window, row.id).cause;
        EXPECT_TRUE(cause.contains(QLatin1String(row.cause))) << cause.toStdString();
        EXPECT_EQ(cause.isEmpty(), row.id == 1);
        EXPECT_EQ(Cell(*window, row.id, DisplayBoardModel::State, Qt::ForegroundRole).isValid(),
                  row.id != 1);
    }

    // A page to 3 (which hangs up) and 5 (another dimension): each fails in its own way.
    Select(*window, {3, 5});
    m_prompts.ChooseNext(page);
    AnswerNextModal<frmPage>([](frmPage& dialog) {
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOk"), Qt::LeftButton);
    });
    Click(*window, "butSendMsg");
    ASSERT_TRUE(WaitForEnd(*window));
    EXPECT_EQ(Row(*window, 3).state.toStdString(), "connection closed");
    EXPECT_TRUE(Row(*window, 3).cause.contains("the display closed the connection"))
        << Row(*window, 3).cause.toStdString();
    EXPECT_EQ(Row(*window, 5).result.toStdString(), "Dimension not matched!");

    // Each row that a Refresh takes shows no result from before while it runs.
    std::vector<std::string> stale;
    QObject::connect(&window->board(), &QAbstractItemModel::dataChanged, window.get(),
                     [&](const QModelIndex& from) {
                         const DisplayBoardRow& row = window->board().row(from.row());
                         if (!row.progress.isEmpty() && !row.result.isEmpty()) {
                             stale.push_back(DimensionKey(row.id) + " " +
                                             row.progress.toStdString() + " beside " +
                                             row.result.toStdString());
                         }
                     });
    Click(*window, "butRefresh");
    ASSERT_TRUE(WaitForEnd(*window));
    EXPECT_TRUE(stale.empty()) << stale.front();
    EXPECT_EQ(Row(*window, 5).state.toStdString(), "online");
    EXPECT_EQ(Row(*window, 5).result.toStdString(), "ok");
    EXPECT_TRUE(Row(*window, 5).cause.isEmpty());
}

// Each display shows its name, and its groups in the name's tool tip; a
// group chosen shows its displays only, and Refresh and Ctrl+A with an
// action reach those alone.
TEST_F(FrmDisplaysTest, TheGroupFilterShowsAndActsOnItsDisplaysOnly) {
    AddPanels(4);
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Display Names]\r\nID002=Platform 3 north\r\nID003=Platform 3 south\r\n"
              "[Display Groups]\r\nPlatform 3=2,3\r\nEntrance=1,3-4\r\n");
    const auto window = Open();
    EXPECT_EQ(Cell(*window, 2, DisplayBoardModel::Name, Qt::DisplayRole).toString(),
              "Platform 3 north");
    EXPECT_TRUE(Cell(*window, 1, DisplayBoardModel::Name, Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(Cell(*window, 3, DisplayBoardModel::Name, Qt::ToolTipRole).toString(),
              "Groups: Platform 3, Entrance");
    auto* group = Child<QComboBox>(*window, "cboGroup");
    ASSERT_EQ(group->count(), 3);
    EXPECT_EQ(group->itemText(0), "All displays");
    EXPECT_EQ(group->itemText(1), "Platform 3");
    const auto shownIds = [&] {
        std::vector<int> ids;
        QAbstractItemModel* shown = Grid(*window)->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            ids.push_back(shown->index(row, DisplayBoardModel::Id)
                              .data(DisplayBoardModel::kSortRole)
                              .toInt());
        }
        return ids;
    };
    Select(*window, {1});
    group->setCurrentIndex(1);
    EXPECT_EQ(shownIds(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(Child(*window, "butPoll")->isEnabled()) << "the hidden row left the selection";

    Click(*window, "butRefresh");
    ASSERT_TRUE(WaitForEnd(*window));
    Grid(*window)->setFocus();
    QTest::keyClick(Grid(*window), Qt::Key_A, Qt::ControlModifier);
    Click(*window, "butSetClock");
    ASSERT_TRUE(WaitForEnd(*window));
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        const bool inGroup = id == 2 || id == 3;
        // The poll as the board opened, then the refresh and the clock of the group.
        EXPECT_EQ(PanelOf(id).frames().size(), inGroup ? 3u : 1u);
    }
    EXPECT_EQ(Footer(*window).toStdString(), "0 of 2 displays ok, 2 sent");
    group->setCurrentIndex(0);
    EXPECT_EQ(shownIds(), (std::vector<int>{1, 2, 3, 4}));
}

// A failure's colour reads on the palette's base, light or dark, where a
// fixed dark red would vanish on a dark one.
TEST_F(FrmDisplaysTest, TheFailureColourKeepsItsContrastWithThePalette) {
    AddPanels(1, {1});
    const auto window = Open();
    const auto luminance = [](const QColor& color) {
        const auto linear = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
               0.0722 * linear(color.blueF());
    };
    for (const QColor base : {QColor(Qt::white), QColor(0xf0, 0xf0, 0xf0), QColor(0x2a, 0x2a, 0x2a),
                              QColor(Qt::black), QColor(0x30, 0x30, 0x60)}) {
        SCOPED_TRACE(base.name().toStdString());
        QPalette palette = window->palette();
        palette.setColor(QPalette::Base, base);
        window->setPalette(palette);
        const QColor shown =
            Cell(*window, 1, DisplayBoardModel::Cause, Qt::ForegroundRole).value<QBrush>().color();
        const auto [dark, light] = std::minmax({luminance(shown), luminance(base)});
        EXPECT_GE((light + 0.05) / (dark + 0.05), 4.5) << shown.name().toStdString();
        EXPECT_GT(shown.red(), 2 * std::max(shown.green(), shown.blue()))
            << "still red: " << shown.name().toStdString();
    }
}

// The board polls once as it opens, and keeps "Refresh every" (its period
// and its tick) in the settings file, beside what the file holds already.
TEST_F(FrmDisplaysTest, RefreshEveryIsRememberedAndTheBoardPollsAsItOpens) {
    AddPanels(1);
    WriteFile(QStringLiteral("pavrix.ini"), "[Language]\r\nLanguage=1\r\n");
    {
        const auto window = Open();
        EXPECT_EQ(PanelOf(1).frames(), std::vector<std::string>{"<ID01><?>\r\n"});
        EXPECT_EQ(Row(*window, 1).state.toStdString(), "online");
        EXPECT_FALSE(AutoRefresh(*window)->isChecked());
        Seconds(*window)->setValue(7);
        QTest::mouseClick(AutoRefresh(*window), Qt::LeftButton);
    }
    const std::string file = ReadFile(QStringLiteral("pavrix.ini"));
    EXPECT_NE(file.find("[Language]\r\nLanguage=1\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Refresh Seconds=7"), std::string::npos) << file;
    EXPECT_NE(file.find("Refresh On=1"), std::string::npos) << file;
    const auto again = Open();
    EXPECT_EQ(PanelOf(1).connections(), 2);
    EXPECT_EQ(Seconds(*again)->value(), 7);
    EXPECT_TRUE(AutoRefresh(*again)->isChecked());
    EXPECT_TRUE(Timer(*again)->isActive());
    EXPECT_EQ(Timer(*again)->interval(), 7000);
    QTest::mouseClick(AutoRefresh(*again), Qt::LeftButton);
    EXPECT_NE(ReadFile(QStringLiteral("pavrix.ini")).find("Refresh On=0"), std::string::npos);
}

// A caller that draws or reads the board once a run is over hears of its end.
TEST_F(FrmDisplaysTest, TheEndOfEachRunIsToldOnceItsRowsAndFooterAreFilled) {
    AddPanels(2, {2});
    frmDisplays window(LinkFactory::FromSettings(1));
    std::vector<std::string> seen;
    QObject::connect(&window, &frmDisplays::runFinished, [&] {
        seen.push_back(std::string(window.running() ? "running" : "ended") + ", " +
                       Row(window, 1).state.toStdString() + ", " +
                       Row(window, 2).state.toStdString() + ", " + Footer(window).toStdString());
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 30000));
    Select(window, {1});
    Click(window, "butPoll");
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 30000));
    EXPECT_EQ(seen, (std::vector<std::string>{"ended, online, no answer, 1 of 2 displays online",
                                              "ended, online, no answer, 1 of 1 displays ok"}));
}

// Delete Page and Delete All name how many displays they act on before they
// do; No sends nothing.
struct DeleteCase {
    const char* name;
    const char* button;
    std::set<int> rows;
    PromptAnswer answer;
    const char* question;
    const char* frame;  // after "<IDnn>"; empty: none
};

class FrmDisplaysDeleteTest : public FrmDisplaysTest,
                              public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(FrmDisplaysDeleteTest, AsksNamingTheCountThenActsOnEachRow) {
    const DeleteCase& c = GetParam();
    AddPanels(3);
    const auto window = Open();
    Select(*window, c.rows);
    m_prompts.Answer(c.answer);
    if (std::string(c.button) == "butDeletePage") {
        AnswerNextModal<frmPage>([](frmPage& page) {
            testing::Control<QLineEdit>(page, "txtPage")->setText(QStringLiteral("5"));
            QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
        });
    }
    Click(*window, c.button);
    ASSERT_TRUE(WaitForEnd(*window));
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text.toStdString(), c.question);
    EXPECT_EQ(m_prompts.messages()[0].icon, PromptIcon::Question);
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const bool acted = c.answer == PromptAnswer::Yes && c.rows.count(id) != 0;
        const std::vector<std::string> frames = FramesSince(id, 1);
        if (acted) {
            EXPECT_EQ(frames, std::vector<std::string>{"<ID0" + std::to_string(id) + ">" + c.frame +
                                                       "\r\n"});
            EXPECT_EQ(Row(*window, id).resultKind, TransferResult::Succeeded);
        } else {
            EXPECT_TRUE(frames.empty());
        }
    }
}

void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }

const DeleteCase kDeleteCases[] = {
    {"PageOnThree",
     "butDeletePage",
     {1, 2, 3},
     PromptAnswer::Yes,
     "Delete page 005 on 3 displays?",
     "<D005>"},
    {"PageOnOne",
     "butDeletePage",
     {2},
     PromptAnswer::Yes,
     "Delete page 005 on 1 display?",
     "<D005>"},
    {"PageRefused",
     "butDeletePage",
     {1, 3},
     PromptAnswer::No,
     "Delete page 005 on 2 displays?",
     ""},
    {"AllOnTwo",
     "butDeleteAll",
     {1, 3},
     PromptAnswer::Yes,
     "Delete all pages on 2 displays?",
     "<D*>"},
    {"AllRefused",
     "butDeleteAll",
     {1, 2, 3},
     PromptAnswer::No,
     "Delete all pages on 3 displays?",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Deletes, FrmDisplaysDeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A schedule to every selected display, its letter asked once: the one of
// another dimension is refused in its row, the others get the pages and the
// schedule.
TEST_F(FrmDisplaysTest, SendScheduleGoesToEachSelectedRow) {
    AddPanels(3);
    DisplayTable[3].Rows = 1;
    DisplayTable[3].Columns = 96;
    const QString page = Path(QStringLiteral("page.msg"));
    ASSERT_EQ(testing::WritePlainPage(page, 2, 80), FileError::None);
    const QString schedule = Path(QStringLiteral("week.sch"));
    ASSERT_EQ(testing::WritePlainSchedule(schedule, 2, 80, {page}), FileError::None);
    const auto window = Open();
    Select(*window, {1, 2, 3});
    m_prompts.ChooseNext(schedule);
    int asked = 0;
    AnswerNextModal<QInputDialog>([&](QInputDialog& dialog) {
        ++asked;
        dialog.setTextValue(QStringLiteral("C"));
        dialog.accept();
    });
    Click(*window, "butSendSch");
    ASSERT_TRUE(WaitForEnd(*window));
    EXPECT_EQ(asked, 1);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Row(*window, id).resultKind, TransferResult::Succeeded)
            << Row(*window, id).result.toStdString() << " " << Row(*window, id).cause.toStdString();
        const std::vector<std::string> frames = FramesSince(id, 1);
        ASSERT_FALSE(frames.empty());
        EXPECT_NE(frames.back().find("C"), std::string::npos) << frames.back();
    }
    EXPECT_EQ(Row(*window, 3).result.toStdString(), "Dimension not matched!");
    EXPECT_TRUE(FramesSince(3, 1).empty());
}

// A scrolling message goes over the serial line to each selected display in
// turn, whatever the send mode, to the line asked once.
TEST_F(FrmDisplaysTest, SendScrollingMessageGoesOverTheSerialLineToEachRow) {
    testing::WiredPanel wired(testing::Wire::Pty);
    ASSERT_TRUE(wired.ok()) << wired.Problem();
    ASSERT_TRUE(wired.Start({"--id", "1", "--id", "2"})) << wired.Problem();
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM2=" + wired.SerialDevice().toStdString() + "\r\n");
    AddPanels(2);
    const QString scroll = Path(QStringLiteral("ticker.srl"));
    WriteFile(QStringLiteral("ticker.srl"),
              "*** Pavrix Shift Message File ***\r\n<SA><CA>OPEN TODAY\r\n");
    const auto window = Open(testing::kWireTickMs);
    Select(*window, {1, 2});
    m_prompts.ChooseNext(scroll);
    AnswerNextModal<QInputDialog>([](QInputDialog& dialog) {
        dialog.setTextValue(QStringLiteral("2"));
        dialog.accept();
    });
    Click(*window, "butSendShift");
    ASSERT_TRUE(WaitForEnd(*window));
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Row(*window, id).resultKind, TransferResult::Succeeded)
            << Row(*window, id).result.toStdString() << " " << Row(*window, id).cause.toStdString();
        EXPECT_TRUE(FramesSince(id, 1).empty()) << "nothing over TCP";
    }
    const QStringList received = wired.Received(2);
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[0].startsWith("<ID01>")) << received[0].toStdString();
    EXPECT_TRUE(received[1].startsWith("<ID02>")) << received[1].toStdString();
}

}  // namespace
}  // namespace pavrix
