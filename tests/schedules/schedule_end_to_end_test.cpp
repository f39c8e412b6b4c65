// A schedule made in the schedule editor, saved, and sent from the Send
// Schedule dialog to the virtual panel program, over loopback TCP and over a
// pty pair: its message files arrive as pages of the block, then the schedule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "core/settings.h"
#include "pages/frm_dimension.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_schedule.h"
#include "schedules/frm_send_sch.h"
#include "tests/support/controls.h"
#include "tests/support/editor_window.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;
using testing::Wire;

// Runs the whole path from the editor window to the panel once per wire. The panel object lives in
// the fixture, so it outlasts the editor's clicks and can still be asked for its log and state
// file after the send.
class ScheduleEndToEndTest : public testing::EditorWindowTest<frmSchedule>,
                             public ::testing::WithParamInterface<Wire> {
protected:
    void SetUp() override {
        // Calls the program directory's SetUp by name, because the editor must not open yet: the
        // steps below first start the panel and write the settings that point to it, and
        // OpenEditor comes last.
        ProgramDirTest::SetUp();
        // The panel has to run before the settings file is written, since its address and link
        // sections go into that file. The id is decimal here and hexadecimal in the frames, so 10
        // shows up as ID0A.
        ASSERT_TRUE(m_wired.Start({"--id", "10", "--state", Path(QStringLiteral("panel.state"))}))
            << m_wired.Problem();
        // Only the TCP entry of the display carries an address; over the pty the entry ends after
        // the colour.
        const std::string address =
            GetParam() == Wire::Tcp ? std::string(",").append(m_wired.Address()) : "";
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID010=2x080,Tri" + address +
                                                    "\r\n" +
                                                    m_wired.LinkSections({"Delay Period=0"}));
        LoadSettings();
        WriteFile(QStringLiteral("x.msg"),
                  "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>X ONE\r\n"
                  "<L02><SA><CB>X TWO\r\n");
        // The second line is empty on purpose: a frame must go out for it all the same, and it
        // does as "<L02><P014> ".
        WriteFile(QStringLiteral("y.msg"),
                  "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CC>Y ONE\r\n"
                  "<L02>\r\n");
        OpenEditor(testing::kWireTickMs);
    }

    // Adds one entry the way a user would. The file choice and the answer to the delay dialog are
    // both set up before the click on butAdd, because that click is what brings them up.
    void Add(const QString& file, const QString& delay, const QString& feature) {
        m_prompts.ChooseNext(Path(file));
        AnswerNextModal<frmDelay>([delay, feature](frmDelay& dialog) {
            testing::Control<QLineEdit>(dialog, "txtDelay")->setText(delay);
            // Picks the feature by its exact text. If the list lacks it, value(0) gives a null
            // item instead of reading past the end of an empty result.
            testing::Control<QListWidget>(dialog, "ListFeature")
                ->setCurrentItem(testing::Control<QListWidget>(dialog, "ListFeature")
                                     ->findItems(feature, Qt::MatchExactly)
                                     .value(0));
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
        });
        QTest::mouseClick(editor->butAdd, Qt::LeftButton);
        Activate();
    }

    // Mondays at 08:30: x 5 s Appear, y 10 s Flip, x 3 s Fall; saved as NEW.SCH.
    void ComposeAndSave() {
        AnswerNextModal<frmDimension>([](frmDimension& dialog) {
            testing::Control<QListWidget>(dialog, "List1")->setCurrentRow(0);
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
        });
        QTest::mouseClick(editor->butNew, Qt::LeftButton);
        Activate();
        // Index 2 stands for Monday; it ends up as the day digit 1 in the frame and as "Mon" in
        // the panel's state.
        editor->comboWeek->setCurrentIndex(2);
        editor->txtHour->setText(QStringLiteral("8"));
        editor->txtMin->setText(QStringLiteral("30"));
        Add(QStringLiteral("x.msg"), QStringLiteral("5"), QStringLiteral("Appear"));
        Add(QStringLiteral("y.msg"), QStringLiteral("10"), QStringLiteral("Flip"));
        Add(QStringLiteral("x.msg"), QStringLiteral("3"), QStringLiteral("Fall"));
        QTest::mouseClick(editor->butSave, Qt::LeftButton);
    }

    // Send from the editor, schedule b in the Send Schedule dialog, then Done.
    void SendAsScheduleB() {
        // Proves that the dialog really appeared and was answered; without it a send button that
        // opens nothing would go unnoticed here.
        bool answered = false;
        AnswerNextModal<frmSendSch>([&answered](frmSendSch& dialog) {
            answered = true;
            testing::Control<QLineEdit>(dialog, "txtSchNo")->setText(QStringLiteral("b"));
            testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
        });
        QTest::mouseClick(editor->butSend, Qt::LeftButton);
        EXPECT_TRUE(answered);
    }

    testing::WiredPanel m_wired{GetParam()};
};

TEST_P(ScheduleEndToEndTest, TheComposedScheduleArrivesWithItsPages) {
    ComposeAndSave();
    // The index [0] is evaluated only when the assertion fails, which is when there is a message
    // to show.
    ASSERT_TRUE(m_prompts.messages().empty()) << m_prompts.messages()[0].text.toStdString();
    ASSERT_FALSE(editor->Modified());
    SendAsScheduleB();
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text,
              GetParam() == Wire::Tcp
                  ? QStringLiteral("Schedules file is sent successfully through network")
                  : QStringLiteral("Transmission finished!"));

    // x into page 13 and y into page 14, a frame per line; then the schedule.
    ASSERT_TRUE(m_wired.panel().WaitForDistinctFrames(5, 5000))
        << m_wired.panel().Lines().join('\n').toStdString();
    // Two files of two lines make four frames and the schedule is the fifth. The file x is used by
    // two entries but its page goes out once.
    const QStringList frames = m_wired.panel().DistinctFrameLines();
    ASSERT_EQ(frames.size(), 5);
    // Block b begins at page 13. In the last frame 1 is the day, 0830 the time, and 01305A means
    // page 13 for 5 seconds with effect A; the third entry points back to page 13 with 03F.
    const char* const expected[] = {
        "rx \"<ID0A><L01><P013><SA><CA>X ONE \\r\\n\"",
        "rx \"<ID0A><L02><P013><SA><CB>X TWO \\r\\n\"",
        "rx \"<ID0A><L01><P014><SA><CC>Y ONE \\r\\n\"",
        "rx \"<ID0A><L02><P014> \\r\\n\"",
        "rx \"<ID0A><TB>1083001305A,01410B,01303F\\r\\n\"",
    };
    // Only the start of each log line is compared, so text after the closing quote does not
    // matter.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(frames[i].startsWith(QLatin1String(expected[i]))) << frames[i].toStdString();
    }

    // The panel writes its state after it has answered the last frame.
    std::string state;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The file is read anew on each poll and kept outside the lambda, so a timeout prints
            // the last state seen.
            state = ReadFile(QStringLiteral("panel.state"));
            return state.find("schedule B") != std::string::npos;
        },
        5000))
        << state;
    for (const char* line :
         {"panel 10 page 13 line 1: \"<SA><CA>X ONE\"",
          "panel 10 page 14 line 1: \"<SA><CC>Y ONE\"",
          "panel 10 schedule B Mon 08:30: page 13 5s A, page 14 10s B, page 13 3s F"}) {
        EXPECT_NE(state.find(line), std::string::npos) << line << "\n" << state;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ScheduleEndToEndTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
