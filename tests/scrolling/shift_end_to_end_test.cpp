// A scrolling message typed in the editor, saved, and sent from the Send
// Scrolling Message dialog to the virtual panel program over a pty pair: the
// panel receives the content line of the file as one frame to the row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "core/settings.h"
#include "platform/prompts.h"
#include "scrolling/frm_send_shift.h"
#include "scrolling/frm_shift_msg.h"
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

class ShiftEndToEndTest : public testing::EditorWindowTest<frmShiftMsg> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(m_wired.Start({"--id", "10", "--state", Path(QStringLiteral("panel.state"))}))
            << m_wired.Problem();
        // The settings choose TCP/IP: scrolling messages take the serial line anyway.
        std::string link = m_wired.LinkSections({"Delay Period=0"});
        link.replace(link.find("RS232"), 5, "TCPIP");
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n" + link);
        LoadSettings();
        OpenEditor(testing::kWireTickMs);
    }

    // Types at the end of the message, as after a press right of its last character.
    void TypeAtEnd(const QString& text) {
        QTest::mouseClick(editor->Picture1, Qt::LeftButton, Qt::NoModifier,
                          QPoint(editor->Picture1->width() - 2, 10));
        QTest::keyClicks(editor->Picture1, text);
    }

    // Send from the editor, row 2 in the send dialog, then Done. The dialog's
    // file name is what it opened with.
    QString SendToRowTwo() {
        QString openedWith;
        AnswerNextModal<frmSendShift>([&openedWith](frmSendShift& dialog) {
            openedWith = testing::Control<QLabel>(dialog, "lblFileName")->text();
            testing::Control<QLineEdit>(dialog, "txtLine")->setText(QStringLiteral("2"));
            testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
        });
        QTest::mouseClick(editor->butSend, Qt::LeftButton);
        return openedWith;
    }

    testing::WiredPanel m_wired{Wire::Pty};
};

TEST_F(ShiftEndToEndTest, TheTypedMessageArrivesAsTheFramesContent) {
    // HI red, YO green and blinking; saved as greeting.srl.
    TypeAtEnd(QStringLiteral("HI"));
    editor->ComboColor->setCurrentIndex(1);
    editor->chkBlink->setChecked(true);
    TypeAtEnd(QStringLiteral("YO"));
    m_prompts.ChooseNext(Path(QStringLiteral("greeting.srl")));
    QTest::mouseClick(editor->butSaveAs, Qt::LeftButton);
    ASSERT_FALSE(editor->Modified());

    // " !" steady in bold, written by the save question of Send.
    editor->chkBlink->setChecked(false);
    editor->ComboSize->setCurrentIndex(2);
    TypeAtEnd(QStringLiteral(" !"));
    ASSERT_TRUE(editor->Modified());
    m_prompts.Answer(PromptAnswer::Yes);
    EXPECT_EQ(SendToRowTwo(), Path(QStringLiteral("greeting.srl")));
    Activate();

    ASSERT_EQ(m_prompts.messages().size(), 2u);
    EXPECT_EQ(m_prompts.messages()[0].text, QStringLiteral("File not saved. Save it now?"));
    EXPECT_EQ(m_prompts.messages()[1].text, QStringLiteral("Transmission finished!"));

    const std::string content = "<SA><CA>HI<SE><CB>YO<SC> !";
    EXPECT_EQ(ReadFile(QStringLiteral("greeting.srl")),
              "*** Pavrix Shift Message File ***\r\n" + content + "\r\n");
    EXPECT_EQ(m_wired.ReceivedOnce(1),
              QStringList{QString::fromStdString("<ID0A><L2>" + content + "\\r\\n")});

    // The panel writes its state after it has answered the frame.
    std::string state;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            state = ReadFile(QStringLiteral("panel.state"));
            return state.find("scroll row") != std::string::npos;
        },
        5000))
        << state;
    EXPECT_NE(state.find("panel 10 scroll row 2: \"" + content + "\""), std::string::npos) << state;
}

}  // namespace
}  // namespace pavrix
