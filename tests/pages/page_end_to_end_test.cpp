// A page typed in the message editor, saved, and sent from the Send Message
// dialog to the virtual panel program, over loopback TCP and over a pty pair.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <memory>

#include "core/settings.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "pages/frm_send_msg.h"
#include "platform/program_dir.h"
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

// Composes a two-line page through the editor's own controls, sends it through the dialog and
// compares the prompts, the frames the panel received and the files left behind. SetUp starts the
// panel, writes settings that point to it and only then opens the editor. The tests share
// ComposePage, so the frames they expect follow from the attributes chosen there. Each test runs
// once for every Wire value listed at the end.
class PageEndToEndTest : public testing::EditorWindowTest<frmMsgEditor>,
                         public ::testing::WithParamInterface<Wire> {
protected:
    // The order matters: the settings file needs the address of a panel that is already running,
    // and the editor is opened after the settings are loaded. A failed ASSERT here makes
    // GoogleTest skip the test body.
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(m_wired.Start({"--id", "10", "--state", Path(QStringLiteral("panel.state"))}))
            << m_wired.Problem();
        // The serial link needs no address; TCP goes to the panel's port.
        const std::string address =
            GetParam() == Wire::Tcp ? std::string(",").append(m_wired.Address()) : "";
        // Over TCP the entry becomes ID010=2x080,Tri,address; over the pty it ends after Tri.
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID010=2x080,Tri" + address +
                                                    "\r\n" +
                                                    m_wired.LinkSections({"Delay Period=0"}));
        LoadSettings();
        OpenEditor(testing::kWireTickMs);
    }

    // Looks the area up by object name, with lines counted from 1. The result is null if the
    // editor has no such child.
    QWidget* Area(int line) {
        return editor->findChild<QWidget*>(QStringLiteral("Picture1_%1").arg(line));
    }

    void Click(int line) {
        QTest::mouseClick(Area(line), Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
    }

    // A 2x80 page: line 1 in three attributes, line 2 a date and a graphic.
    void ComposePage() {
        // The answer is registered before the click on butNew, because that click brings up the
        // dialog it has to handle.
        AnswerNextModal<frmDimension>([](frmDimension& dialog) {
            testing::Control<QListWidget>(dialog, "List1")->setCurrentRow(0);
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
        });
        QTest::mouseClick(editor->butNew, Qt::LeftButton);
        Activate();
        Click(1);
        QTest::keyClicks(Area(1), QStringLiteral("HI"));
        // The colour index changes between the two words, so HI arrives under <CA> and Yo under
        // <CB>.
        editor->ComboColor->setCurrentIndex(1);
        QTest::keyClicks(Area(1), QStringLiteral("Yo"));
        editor->chkBlink->setChecked(true);
        QTest::keyClicks(Area(1), QStringLiteral("!"));
        editor->chkBlink->setChecked(false);
        Click(2);
        QTest::mouseClick(editor->cmdAddDate, Qt::LeftButton);
        editor->ComboGraphic->setCurrentIndex(2);
        // In Qt, setCurrentIndex does not emit activated, which is reserved for a choice by the
        // user, so the test emits it by hand. Index 2 arrives at the panel as <GC>.
        emit editor->ComboGraphic->activated(2);
    }

    // Send, Yes to the save prompt, page 7 in the Send Message dialog, then Done.
    void SendAsPageSeven() {
        m_prompts.Answer(PromptAnswer::Yes);
        // Set only inside the dialog handler; without the check at the end, a Send that never
        // opened the dialog would go unnoticed here.
        bool answered = false;
        AnswerNextModal<frmSendMsg>([&answered](frmSendMsg& dialog) {
            answered = true;
            testing::Control<QLineEdit>(dialog, "txtPage")->setText(QStringLiteral("7"));
            testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
        });
        QTest::mouseClick(editor->butSend, Qt::LeftButton);
        EXPECT_TRUE(answered);
    }

    testing::WiredPanel m_wired{GetParam()};
};

TEST_P(PageEndToEndTest, AComposedPageArrivesWithItsTags) {
    ComposePage();
    SendAsPageSeven();
    ASSERT_FALSE(m_prompts.messages().empty());
    EXPECT_EQ(m_prompts.messages().front().text, QStringLiteral("File not saved. Save it now?"));
    EXPECT_EQ(m_prompts.messages().back().text, QStringLiteral("Transmission finished!"));
    EXPECT_TRUE(QFile::exists(ProgramFilePath(QStringLiteral("NEW.MSG"))));

    ASSERT_TRUE(m_wired.panel().WaitForDistinctFrames(2, 5000))
        << m_wired.panel().Lines().join('\n').toStdString();
    const QStringList frames = m_wired.panel().DistinctFrameLines();
    ASSERT_EQ(frames.size(), 2);
    // Display 10 is written in hexadecimal as 0A and page 7 as three digits. Only the start of the
    // log line is compared, so whatever the panel adds after the line number is left open.
    EXPECT_TRUE(frames[0].startsWith(
        QStringLiteral("rx \"<ID0A><L01><P007><SA><CA>HI<CB>Yo<SE>! \\r\\n\" page 7 line 1")))
        << frames[0].toStdString();
    EXPECT_TRUE(frames[1].startsWith(
        QStringLiteral("rx \"<ID0A><L02><P007><SA><CB><DD><GC> \\r\\n\" page 7 line 2")))
        << frames[1].toStdString();

    // The panel writes its state after it has answered the last frame.
    std::string state;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            state = ReadFile(QStringLiteral("panel.state"));
            return state.find("page 7 line 2") != std::string::npos;
        },
        5000))
        << state;
    EXPECT_NE(state.find("panel 10 page 7 line 1: \"<SA><CA>HI<CB>Yo<SE>!\""), std::string::npos)
        << state;
    EXPECT_NE(state.find("panel 10 page 7 line 2: \"<SA><CB><DD><GC>\""), std::string::npos)
        << state;
}

// Send, No: the panel gets the page the editor shows, the dialog says so, and
// the file on disk stays as it was saved.
TEST_P(PageEndToEndTest, AfterNoThePanelGetsThePageTheEditorShows) {
    ComposePage();
    QTest::mouseClick(editor->butSave, Qt::LeftButton);
    // Taken before the edit, as the reference for showing that answering No leaves the file
    // untouched.
    const std::string saved = ReadFile(QStringLiteral("NEW.MSG"));
    Click(1);
    // Click puts the caret near the left edge, so End is needed for the Z to land behind the
    // exclamation mark.
    QTest::keyClick(Area(1), Qt::Key_End);
    QTest::keyClicks(Area(1), QStringLiteral("Z"));
    m_prompts.Answer(PromptAnswer::No);
    QString label;
    AnswerNextModal<frmSendMsg>([&label](frmSendMsg& dialog) {
        label = testing::Control<QLabel>(dialog, "lblFileName")->text();
        testing::Control<QLineEdit>(dialog, "txtPage")->setText(QStringLiteral("7"));
        testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
    });
    QTest::mouseClick(editor->butSend, Qt::LeftButton);
    EXPECT_EQ(label, QStringLiteral("Unsaved content of ") + editor->FileName());
    ASSERT_FALSE(m_prompts.messages().empty());
    EXPECT_EQ(m_prompts.messages().back().text, QStringLiteral("Transmission finished!"));
    EXPECT_EQ(ReadFile(QStringLiteral("NEW.MSG")), saved);
    // Sending does not count as saving: the edit is still pending afterwards.
    EXPECT_TRUE(editor->Modified());

    ASSERT_TRUE(m_wired.panel().WaitForDistinctFrames(2, 5000))
        << m_wired.panel().Lines().join('\n').toStdString();
    const QStringList frames = m_wired.panel().DistinctFrameLines();
    ASSERT_EQ(frames.size(), 2);
    // The Z was typed with blink off, so a new <SA> ends the <SE> of the exclamation mark. The
    // colour did not change and gets no new tag.
    EXPECT_TRUE(frames[0].startsWith(
        QStringLiteral("rx \"<ID0A><L01><P007><SA><CA>HI<CB>Yo<SE>!<SA>Z \\r\\n\" page 7 line 1")))
        << frames[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, PageEndToEndTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
