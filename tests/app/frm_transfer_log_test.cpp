// The Transfer Log window over a log that the log code wrote.
#include "app/frm_transfer_log.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <vector>

#include "tests/support/shared_state.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

// Controls are the window's own: tests find them as the localiser does, by name.
template <typename T>
T* Control(const QObject& window, const char* name) {
    T* control = window.findChild<T*>(QLatin1String(name));
    // Records the failure with the control's name but still returns, since ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Writes records through the program's own log code into the test folder and reads them back from
// the window's grid, so the tests cover the file format and the display together.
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
        // A failure here leaves only this helper; the calling test goes on and then fails on its
        // own checks.
        ASSERT_TRUE(AppendTransferRecord(record, TransferLogPath()));
    }
    // Reads the message column from top to bottom, so the result reflects order and filters as the
    // user sees them, not the contents of the file.
    static std::vector<QString> Messages(const frmTransferLog& window) {
        std::vector<QString> messages;
        for (int row = 0; row < Control<QTableWidget>(window, "grdLog")->rowCount(); ++row) {
            messages.push_back(Control<QTableWidget>(window, "grdLog")
                                   ->item(row, frmTransferLog::Message)
                                   ->text());
        }
        return messages;
    }
    static void ChooseDisplay(frmTransferLog& window, const QString& text) {
        // findText matches the whole entry, so the text has to be given exactly, and returns -1
        // when there is none. The check stops that, as index -1 would clear the selection.
        const int index = Control<QComboBox>(window, "cboDisplay")->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        Control<QComboBox>(window, "cboDisplay")->setCurrentIndex(index);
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
    QTableWidget& grid = *Control<QTableWidget>(window, "grdLog");
    // Row 1 is the middle record of three, the failed one for display 7. The number is padded to
    // three digits, and the half second is shown with three decimals.
    EXPECT_EQ(grid.item(1, frmTransferLog::Display)->text(), QStringLiteral("ID007"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Address)->text(), QStringLiteral("127.0.0.1:4007"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Kind)->text(), QStringLiteral("poll"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Attempts)->text(), QStringLiteral("5"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Result)->text(), QStringLiteral("failed"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Duration)->text(), QStringLiteral("0.500 s"));
    EXPECT_EQ(grid.item(1, frmTransferLog::Message)->toolTip(), QStringLiteral("detail of second"));

    // Refresh shows what came since, newest first.
    Append(7, TransferResult::Succeeded, QStringLiteral("fourth"));
    // Appending to the log alone does not change the open window; the fourth record appears only
    // after the click.
    EXPECT_EQ(grid.rowCount(), 3);
    QTest::mouseClick(Control<QPushButton>(window, "butRefresh"), Qt::LeftButton);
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
    for (int i = 0; i < Control<QComboBox>(window, "cboDisplay")->count(); ++i) {
        displays << Control<QComboBox>(window, "cboDisplay")->itemText(i);
    }
    // Display 3 has three records but one entry, and the IDs stand in ascending order after the
    // entry for all, whatever the order of the records.
    EXPECT_EQ(displays, (QStringList{"All displays", "ID003", "ID007", "ID012"}));

    ChooseDisplay(window, QStringLiteral("ID003"));
    EXPECT_EQ(Messages(window), (std::vector<QString>{"3 cancelled", "3 refused", "3 ok"}));
    QTest::mouseClick(Control<QCheckBox>(window, "chkFailures"), Qt::LeftButton);
    // Makes sure the click took effect before the list is read, so a missed click is not mistaken
    // for a wrong filter.
    ASSERT_TRUE(Control<QCheckBox>(window, "chkFailures")->isChecked());
    // A refused transfer counts as a failure and a cancelled one does not, so of display 3's
    // records only one is left.
    EXPECT_EQ(Messages(window), (std::vector<QString>{"3 refused"}));
    ChooseDisplay(window, QStringLiteral("All displays"));
    // Changing the display keeps the failures box in force: of five records, the successful and
    // the cancelled one stay out.
    EXPECT_EQ(Messages(window), (std::vector<QString>{"12 failed", "3 refused", "7 failed"}));
    QTest::mouseClick(Control<QCheckBox>(window, "chkFailures"), Qt::LeftButton);
    EXPECT_EQ(Messages(window).size(), 5u);

    // The display chosen stays chosen across a refresh.
    ChooseDisplay(window, QStringLiteral("ID007"));
    // The new record is a success, so it can show up only because the failures box was cleared
    // above.
    Append(7, TransferResult::Succeeded, QStringLiteral("7 ok"));
    QTest::mouseClick(Control<QPushButton>(window, "butRefresh"), Qt::LeftButton);
    EXPECT_EQ(Control<QComboBox>(window, "cboDisplay")->currentText(), QStringLiteral("ID007"));
    EXPECT_EQ(Messages(window), (std::vector<QString>{"7 ok", "7 failed"}));
}

TEST_F(FrmTransferLogTest, ShowsAtMostTheLatestThousand) {
    // Writes 1005 records with the messages 0 to 1004. The limit keeps the newest thousand, so the
    // top row holds 1004 and the records 0 to 4 are left out.
    for (int i = 0; i < frmTransferLog::kShownRecords + 5; ++i) {
        Append(1, TransferResult::Succeeded, QString::number(i));
    }
    frmTransferLog window;
    EXPECT_EQ(Control<QTableWidget>(window, "grdLog")->rowCount(), frmTransferLog::kShownRecords);
    EXPECT_EQ(Control<QTableWidget>(window, "grdLog")->item(0, frmTransferLog::Message)->text(),
              QString::number(frmTransferLog::kShownRecords + 4));
    // The label names both numbers, so the total has to be counted beyond the rows shown. The text
    // also fixes the limit at 1000.
    EXPECT_EQ(Control<QLabel>(window, "lblCount")->text(),
              QStringLiteral("Latest 1000 of 1005 transfers"));
}

TEST_F(FrmTransferLogTest, AnEmptyOrMissingLogShowsNoRow) {
    // Nothing was appended, and the window is not even shown: the grid and label are filled on
    // construction.
    frmTransferLog window;
    EXPECT_EQ(Control<QTableWidget>(window, "grdLog")->rowCount(), 0);
    // The one entry is the choice of all displays, which does not depend on any record.
    EXPECT_EQ(Control<QComboBox>(window, "cboDisplay")->count(), 1);
    EXPECT_EQ(Control<QLabel>(window, "lblCount")->text(), QStringLiteral("0 transfers"));
}

// Tab reaches every control in order; each has a name for a screen reader;
// F5 refreshes and Escape closes.
TEST_F(FrmTransferLogTest, KeyboardAndScreenReaderReachEveryControl) {
    Append(3, TransferResult::Succeeded, QStringLiteral("before"));
    frmTransferLog window;
    window.show();
    window.activateWindow();
    // Qt reports a focus widget only while a window of the application is active, so the focus
    // checks below mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::vector<QWidget*> order = {
        Control<QComboBox>(window, "cboDisplay"),  Control<QCheckBox>(window, "chkFailures"),
        Control<QLineEdit>(window, "txtSearch"),   Control<QTableWidget>(window, "grdLog"),
        Control<QPushButton>(window, "butExport"), Control<QPushButton>(window, "butRefresh"),
        Control<QPushButton>(window, "butClose")};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Sent to whichever widget holds the focus, as a real key would be. Tab also has to leave
        // the grid, although a table by default uses it to step from cell to cell.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    // A combo box, a table and a line edit have no caption of their own, so their accessible names
    // have to be set explicitly.
    EXPECT_EQ(Control<QComboBox>(window, "cboDisplay")->accessibleName(),
              QStringLiteral("Display"));
    EXPECT_EQ(Control<QTableWidget>(window, "grdLog")->accessibleName(),
              QStringLiteral("Transfers"));
    EXPECT_EQ(Control<QLineEdit>(window, "txtSearch")->accessibleName(), QStringLiteral("Search"));
    for (QWidget* control : {static_cast<QWidget*>(Control<QCheckBox>(window, "chkFailures")),
                             static_cast<QWidget*>(Control<QPushButton>(window, "butRefresh")),
                             static_cast<QWidget*>(Control<QPushButton>(window, "butClose"))}) {
        // The check box and the buttons can take their name from their caption, so the question
        // goes through the accessibility interface, which is what a screen reader asks. Qt owns
        // the interface; it is not deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << control->objectName().toStdString();
    }

    Append(3, TransferResult::Succeeded, QStringLiteral("after"));
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(Messages(window).front(), QStringLiteral("after"));
    // Sent to the grid and not to the window, so the test also shows that a focused table lets
    // Escape through.
    QTest::keyClick(Control<QTableWidget>(window, "grdLog"), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FrmTransferLogTest, DetailColumnAndTheDateOnlyWhenNotToday) {
    Append(3, TransferResult::Failed, QStringLiteral("now"));
    // Built by hand because Append stamps the current time and sets no name.
    TransferRecord old;
    old.time = QDateTime(QDate(2026, 12, 19), QTime(10, 15, 2));
    old.display = 7;
    old.kind = TransferKind::Clock;
    old.result = TransferResult::Succeeded;
    old.message = QStringLiteral("long ago");
    old.detail = QStringLiteral("old detail");
    old.name = QStringLiteral("Platform 3 north");
    ASSERT_TRUE(AppendTransferRecord(old, TransferLogPath()));
    // Taken before the window is built, so that comparing it again later reveals a change of date
    // in between.
    const QDate today = QDate::currentDate();
    frmTransferLog window;
    const QTableWidget* grid = Control<QTableWidget>(window, "grdLog");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(frmTransferLog::Detail)->text(), QStringLiteral("Detail"));
    // The record appended last stands at row 0, so the one from Append is at row 1.
    EXPECT_EQ(grid->item(1, frmTransferLog::Detail)->text(), QStringLiteral("detail of now"));
    EXPECT_EQ(grid->item(0, frmTransferLog::Detail)->text(), QStringLiteral("old detail"));
    EXPECT_EQ(grid->item(0, frmTransferLog::Time)->text(), QStringLiteral("2026-12-19 10:15:02"));
    // Today's row shows the time alone (unless midnight passed while the test ran).
    if (QDate::currentDate() == today) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                        .match(grid->item(1, frmTransferLog::Time)->text())
                        .hasMatch())
            << grid->item(1, frmTransferLog::Time)->text().toStdString();
    }
    // The name the record carries stands beside the ID.
    EXPECT_EQ(grid->item(0, frmTransferLog::Display)->text(),
              QStringLiteral("ID007 Platform 3 north"));
    // This record carries no name, so the ID stands alone, without a trailing blank.
    EXPECT_EQ(grid->item(1, frmTransferLog::Display)->text(), QStringLiteral("ID003"));
}

TEST_F(FrmTransferLogTest, TheSearchBoxKeepsTheRowsThatHoldItsText) {
    Append(3, TransferResult::Succeeded, QStringLiteral("Command is sent successfully!"));
    // Displays 7 and 12 share this message, so a search for it leaves two rows, and only the
    // address or the ID can tell them apart.
    Append(7, TransferResult::Failed, QStringLiteral("Polling error!"));
    Append(12, TransferResult::Failed, QStringLiteral("Polling error!"));
    frmTransferLog window;
    window.show();
    QLineEdit* search = Control<QLineEdit>(window, "txtSearch");
    const struct {
        const char* text;
        std::vector<int> displays;  // the rows left, newest first
    } cases[] = {
        {"polling", {12, 7}},
        {"4007", {7}},               // the address
        {"DETAIL OF COMMAND", {3}},  // the detail, in any case
        {"id012", {12}},             // the display
        {"nothing like it", {}},
        {"", {12, 7, 3}},
    };
    for (const auto& c : cases) {
        // Typed key by key with no button pressed, so the grid has to follow the text as it
        // changes. Clearing first keeps one case from running into the next.
        search->clear();
        QTest::keyClicks(search, QString::fromUtf8(c.text));
        const QTableWidget* grid = Control<QTableWidget>(window, "grdLog");
        std::vector<int> shown;
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Drops the letters "ID" and reads the rest as a decimal number: "ID012" gives "012"
            // and then 12.
            shown.push_back(grid->item(row, frmTransferLog::Display)->text().mid(2).toInt());
        }
        EXPECT_EQ(shown, c.displays) << c.text;
        // The label counts the rows left and not the records in the log: a search for "4007" gives
        // "1 transfers", one without a match "0 transfers".
        EXPECT_EQ(Control<QLabel>(window, "lblCount")->text(),
                  QStringLiteral("%1 transfers").arg(c.displays.size()))
            << c.text;
    }
    // The search joins the other filters.
    search->setText(QStringLiteral("polling"));
    // The index counts the entry for all displays first, then ID003, so 2 is ID007. Of the two
    // polling rows only that display's remains.
    Control<QComboBox>(window, "cboDisplay")->setCurrentIndex(2);  // ID007
    EXPECT_EQ(Messages(window), std::vector<QString>{QStringLiteral("Polling error!")});
}

// What is shown goes out as RFC 4180 CSV: a header, the rows in their order,
// fields with a comma, a quote or a line break quoted, times with their date.
TEST_F(FrmTransferLogTest, ExportWritesTheRowsShownAsCsv) {
    Append(3, TransferResult::Succeeded, QStringLiteral("plain"));
    Append(7, TransferResult::Failed, QStringLiteral("says \"no\", twice\nand again"));
    Append(9, TransferResult::Failed, QStringLiteral("S\u00fcd"));
    frmTransferLog window;
    window.show();
    // The text matches the addresses ending in 4003, 4007 and 4009 alike, so the failures box is
    // what removes the first record. Displays 9 and 7 remain, in that order.
    Control<QLineEdit>(window, "txtSearch")->setText(QStringLiteral("127.0.0.1:400"));
    QTest::mouseClick(Control<QCheckBox>(window, "chkFailures"), Qt::LeftButton);
    // The answer to the file dialog has to be set before the click that opens it.
    m_prompts.ChooseNext(Path(QStringLiteral("out.csv")));
    QTest::mouseClick(Control<QPushButton>(window, "butExport"), Qt::LeftButton);
    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    EXPECT_TRUE(m_prompts.fileDialogs()[0].save);
    EXPECT_TRUE(m_prompts.messages().empty());

    const std::string csv = ReadFile(QStringLiteral("out.csv"));
    const QTableWidget* grid = Control<QTableWidget>(window, "grdLog");
    ASSERT_EQ(grid->rowCount(), 2);
    // Joins the cells from first to last, both included, with plain commas. That equals the CSV
    // only for columns whose text needs no quoting, so the message and detail are written out by
    // hand below.
    const auto cells = [&](int row, int first, int last) {
        QStringList texts;
        for (int column = first; column <= last; ++column) {
            texts << grid->item(row, column)->text();
        }
        return texts.join(',').toStdString();
    };
    // The cell shows today's times without a date, while its user data holds the full form that
    // the export writes, 19 characters as in "2026-12-19 10:15:02".
    const std::string time9 =
        grid->item(0, frmTransferLog::Time)->data(Qt::UserRole).toString().toStdString();
    const std::string time7 =
        grid->item(1, frmTransferLog::Time)->data(Qt::UserRole).toString().toStdString();
    ASSERT_EQ(time9.size(), 19u);
    // Records end in CR LF, but a line break inside a quoted field stays the bare LF it was, and
    // inner quotes are doubled. The literal is split after \xBC because the d that follows is a
    // hexadecimal digit and would be read as part of the escape.
    const std::string expected =
        "Time,Display,Address,Kind,File or page,Attempts,Result,Duration,Message,Detail\r\n" +
        time9 + "," + cells(0, frmTransferLog::Display, frmTransferLog::Duration) +
        ",S\xC3\xBC"
        "d,detail of S\xC3\xBC"
        "d\r\n" +
        time7 + "," + cells(1, frmTransferLog::Display, frmTransferLog::Duration) +
        ",\"says \"\"no\"\", twice\nand again\",\"detail of says \"\"no\"\", twice\nand "
        "again\"\r\n";
    EXPECT_EQ(csv, expected);

    // Cancelling the dialog writes nothing.
    m_prompts.ChooseNext(QString());
    // An empty path stands for a cancelled dialog. The earlier export must then still be there
    // unchanged.
    QTest::mouseClick(Control<QPushButton>(window, "butExport"), Qt::LeftButton);
    EXPECT_EQ(ReadFile(QStringLiteral("out.csv")), expected);
    // A folder that is not there is said.
    m_prompts.ChooseNext(Path(QStringLiteral("missing/out.csv")));
    QTest::mouseClick(Control<QPushButton>(window, "butExport"), Qt::LeftButton);
    // A count of one also shows that the cancelled export raised no message of its own.
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, QStringLiteral("Path Not Valid!"));
}

}  // namespace
}  // namespace pavrix
