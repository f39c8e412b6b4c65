// A window tells a transfer's messages once the transfer has ended: its
// link closed and its record written, so that the time a box stays open is
// not the transfer's.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "link/link_factory.h"
#include "tests/support/controls.h"
#include "tests/support/loopback_display.h"
#include "tests/support/noting_prompts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"
#include "transfer/frm_command.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

using testing::NotingPrompts;

class DialogMessagesTest : public testing::LoopbackDisplayTest {};

// Polls answered and unanswered: when the box shows, the transfer has ended
// and its record is in the log, so the record's seconds cannot hold the
// operator's reading.
TEST_F(DialogMessagesTest, TheMessageComesAfterTheTransferEndedAndWasLogged) {
    frmCommand dialog(LinkFactory::FromSettings(1));
    dialog.show();
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "silent");
        if (!answered) {
            panel.Silence();
        }
        const std::size_t recordsBefore = ReadTransferLog(100, TransferLogPath()).size();
        bool endedAtMessage = false;
        std::size_t recordsAtMessage = 0;
        NotingPrompts noting(m_prompts, [&] {
            endedAtMessage = !dialog.transferRunning();
            recordsAtMessage = ReadTransferLog(100, TransferLogPath()).size();
        });
        m_prompts.clear();
        testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
        ASSERT_EQ(m_prompts.messages().size(), 1u);
        EXPECT_EQ(m_prompts.messages()[0].text,
                  answered ? QStringLiteral("Command is sent successfully!")
                           : QStringLiteral("Polling error!"));
        EXPECT_TRUE(endedAtMessage);
        EXPECT_EQ(recordsAtMessage, recordsBefore + 1);
    }
}

}  // namespace
}  // namespace pavrix
