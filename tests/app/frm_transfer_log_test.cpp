// The Transfer Log window over a log that the log code wrote.
#include "app/frm_transfer_log.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <vector>

#include "tests/support/shared_state.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

class FrmTransferLogTest : public testing::ProgramDirTest {
protected:
    // Appends a record whose message is `message`.
    static void Append(int display, TransferResult result, const QString& message) {
        TransferRecord record;
        record.time = QDateTime::currentDateTime();
        record.display = display;
        record.address = QStringLiteral("127.0.0.1:%1").arg(4000 + display);
        record.kind = TransferKind::Poll;
        record.attempts = result == TransferResult::Succeeded ? 1 : 5;
        record.result = result;
        record.seconds = 0.5;
        record.message = message;
        record.detail = QStringLiteral("detail of ") + message;
        ASSERT_TRUE(AppendTransferRecord(record, TransferLogPath()));
    }
    static std::vector<QString> Messages(const frmTransferLog& window) {
        std::vector<QString> messages;
        for (int row = 0; row < window.grdLog->rowCount(); ++row) {
            messages.push_back(window.grdLog->item(row, frmTransferLog::Message)->text());
        }
        return messages;
    }
    static void ChooseDisplay(frmTransferLog& window, const QString& text) {
        const int index = window.cboDisplay->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        window.cboDisplay->setCurrentIndex(index);
    }
};

TEST_F(FrmTransferLogTest, ShowsTheRecordsNewestFirst) {
    Append(3, TransferResult::Succeeded, QStringLiteral("first"));
    Append(7, TransferResult::Failed, QStringLiteral("second"));
    Append(3, TransferResult::Cancelled, QStringLiteral("third"));
    frmTransferLog window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Transfer Log"));
    EXPECT_EQ(Messages(window), (std::vector<QString>{"third", "second", "first"}));
    QTableWidget& grid = *window.grdLog;
    EXPECT_EQ(grid.item(1, frmTransferLog::Display)->text(), QStringLiteral("ID007"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Address)->text(), QStringLiteral("127.0.0.1:4007"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Kind)->text(), QStringLiteral("poll"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Attempts)->text(), QStringLiteral("5"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Result)->text(), QStringLiteral("failed"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Duration)->text(), QStringLiteral("0.500 s"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Message)->toolTip(), QStringLiteral("detail of second"));

    // Refresh shows what came since, newest first.
    Append(7, TransferResult::Succeeded, QStringLiteral("fourth"));
    EXPECT_EQ(grid.rowCount(), 3);
    QTest::mouseClick(window.butRefresh, Qt::LeftButton);
    EXPECT_EQ(Messages(window), (std::vector<QString>{"fourth", "third", "second", "first"}));
}

TEST_F(FrmTransferLogTest, FiltersByDisplayAndByFailures) {
    Append(3, TransferResult::Succeeded, QStringLiteral("3 ok"));
    Append(7, TransferResult::Failed, QStringLiteral("7 failed"));
    Append(3, TransferResult::Refused, QStringLiteral("3 refused"));
    Append(3, TransferResult::Cancelled, QStringLiteral("3 cancelled"));
    Append(12, TransferResult::Failed, QStringLiteral("12 failed"));
    frmTransferLog window;
    window.show();
    QStringList displays;
    for (int i = 0; i < window.cboDisplay->count(); ++i) {
        displays << window.cboDisplay->itemText(i);
    }
    EXPECT_EQ(displays, (QStringList{"All displays", "ID003", "ID007", "ID012"}));

    ChooseDisplay(window, QStringLiteral("ID003"));
    EXPECT_EQ(Messages(window), (std::vector<QString>{"3 cancelled", "3 refused", "3 ok"}));
    QTest::mouseClick(window.chkFailures, Qt::LeftButton);
    ASSERT_TRUE(window.chkFailures->isChecked());
    EXPECT_EQ(Messages(window), (std::vector<QString>{"3 refused"}));
    ChooseDisplay(window, QStringLiteral("All displays"));
    EXPECT_EQ(Messages(window), (std::vector<QString>{"12 failed", "3 refused", "7 failed"}));
    QTest::mouseClick(window.chkFailures, Qt::LeftButton);
    EXPECT_EQ(Messages(window).size(), 5u);

    // The display chosen stays chosen across a refresh.
    ChooseDisplay(window, QStringLiteral("ID007"));
    Append(7, TransferResult::Succeeded, QStringLiteral("7 ok"));
    QTest::mouseClick(window.butRefresh, Qt::LeftButton);
    EXPECT_EQ(window.cboDisplay->currentText(), QStringLiteral("ID007"));
    EXPECT_EQ(Messages(window), (std::vector<QString>{"7 ok", "7 failed"}));
}

TEST_F(FrmTransferLogTest, ShowsAtMostTheLatestThousand) {
    for (int i = 0; i < frmTransferLog::kShownRecords + 5; ++i) {
        Append(1, TransferResult::Succeeded, QString::number(i));
    }
    frmTransferLog window;
    EXPECT_EQ(window.grdLog->rowCount(), frmTransferLog::kShownRecords);
    EXPECT_EQ(window.grdLog->item(0, frmTransferLog::Message)->text(),
              QString::number(frmTransferLog::kShownRecords + 4));
    EXPECT_EQ(window.lblCount->text(), QStringLiteral("Latest 1000 of 1005 transfers"));
}

TEST_F(FrmTransferLogTest, AnEmptyOrMissingLogShowsNoRow) {
    frmTransferLog window;
    EXPECT_EQ(window.grdLog->rowCount(), 0);
    EXPECT_EQ(window.cboDisplay->count(), 1);
    EXPECT_EQ(window.lblCount->text(), QStringLiteral("0 transfers"));
}

// Tab reaches every control in order; each has a name for a screen reader;
// F5 refreshes and Escape closes.
TEST_F(FrmTransferLogTest, KeyboardAndScreenReaderReachEveryControl) {
    Append(3, TransferResult::Succeeded, QStringLiteral("before"));
    frmTransferLog window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::vector<QWidget*> order = {window.cboDisplay, window.chkFailures, window.grdLog,
                                         window.butRefresh, window.butClose};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    EXPECT_EQ(window.cboDisplay->accessibleName(), QStringLiteral("Display"));
    EXPECT_EQ(window.grdLog->accessibleName(), QStringLiteral("Transfers"));
    for (QWidget* control :
         {static_cast<QWidget*>(window.chkFailures), static_cast<QWidget*>(window.butRefresh),
          static_cast<QWidget*>(window.butClose)}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << control->objectName().toStdString();
    }

    Append(3, TransferResult::Succeeded, QStringLiteral("after"));
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(Messages(window).front(), QStringLiteral("after"));
    QTest::keyClick(window.grdLog, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace pavrix
