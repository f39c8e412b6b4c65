/*
 * Runs the send dialog through real button clicks against a virtual panel, mostly over TCP
 * loopback and once over a pty serial pair. The fixture writes a page that fits display 10, opens
 * the dialog and clicks Send. The tests then compare three things: the messages recorded by the
 * scripted prompts, the frames the panel received, and the state the dialog is left in. Most tests
 * steer the dialog through the globals DisplayTable, LinkSettings and LanguageOn or through small
 * ini files, setting these up before the dialog opens. A separate plain test covers how page text
 * becomes the digits of a frame.
 */
#include "pages/frm_send_msg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/link_factory.h"
#include "pages/message_file.h"
#include "platform/program_dir.h"
#include "platform/unsaved_copy.h"
#include "tests/support/controls.h"
#include "tests/support/loopback_display.h"
#include "tests/support/plain_page.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

// What the operator saw while a message box was up.
struct SeenAtMessage {
    QString text;
    QString status;
    bool sendEnabled = false;
    // True when an application-wide override cursor was set at that moment.
    bool busyPointer = false;
};

// Forwards to the scripted prompts and notes the dialog's state at each message.
class WatchingPrompts final : public Prompts {
public:
    // Takes over as the active prompts for its own lifetime. It holds references to both
    // arguments, so it must be declared after the dialog; locals are destroyed in reverse order
    // and the dialog then outlives it.
    WatchingPrompts(ScriptedPrompts& inner, const frmSendMsg& dialog)
        : m_inner(inner), m_dialog(dialog) {
        SetActivePrompts(this);
    }
    // Hands control back to the scripted prompts, so the fixture never keeps a pointer to a
    // destroyed watcher.
    ~WatchingPrompts() override { SetActivePrompts(&m_inner); }

    // The snapshot is taken before the call is forwarded, while the dialog is still waiting for
    // the answer. Taken afterwards it would belong to the same moment only by luck, since the
    // dialog clears its status once a success box closes.
    PromptAnswer Message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override {
        seen.push_back({text, testing::Control<QLabel>(m_dialog, "lblSendStatus")->text(),
                        testing::Control<QPushButton>(m_dialog, "butSend")->isEnabled(),
                        QApplication::overrideCursor() != nullptr});
        return m_inner.Message(text, title, icon, buttons);
    }
    std::optional<QString> ChooseFile(const FileDialogRequest& request) override {
        return m_inner.ChooseFile(request);
    }
    void Beep() override { m_inner.Beep(); }

    // One entry per message in the order shown, kept over several Sends, so back() is the message
    // of the latest one.
    std::vector<SeenAtMessage> seen;

private:
    ScriptedPrompts& m_inner;
    const frmSendMsg& m_dialog;
};

class FrmSendMsgTest : public testing::LoopbackDisplayTest {
protected:
    void SetUp() override {
        LoopbackDisplayTest::SetUp();
        // The 2x80 size has to equal the size of display 10, or a Send would stop at the dimension
        // check before reaching a link.
        m_page = WritePage(QStringLiteral("page.msg"), 2, 80);
    }

    // A page of rows x columns whose line L reads "L<L>", plain red.
    QString WritePage(const QString& name, std::int16_t rows, std::int16_t columns) {
        // EXPECT rather than ASSERT, because the fatal form works only in functions returning
        // void. A failed write is reported here and the path is returned all the same.
        EXPECT_EQ(testing::WritePlainPage(Path(name), rows, columns), FileError::None);
        return Path(name);
    }

    // A dialog whose 100 ms ticks come 1 ms apart, holding the file to send.
    std::unique_ptr<frmSendMsg> OpenDialog(const QString& file, int tickMs = 1) {
        // The send mode takes effect at Send, not here: the test of the check order switches an
        // open dialog from RS232 to TCPIP and expects the TCP message next.
        auto dialog = std::make_unique<frmSendMsg>(LinkFactory::FromSettings(tickMs));
        // The first value is the file that is sent and the second the name shown for it. They
        // differ only for unsaved content. An empty string opens the dialog with no file chosen.
        dialog->Prepare({file, file, std::nullopt});
        dialog->show();
        return dialog;
    }

    // Points serial port 2 at a device.
    void SetSerialDevice(const QString& device) {
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Serial Devices]\r\nCOM2=" + device.toStdString() + "\r\n");
    }

    // The main texts since the last m_prompts.clear(), in the order shown. A message's detail is
    // not included, so a test that cares about it reads messages() itself.
    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const RecordedMessage& message : m_prompts.messages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    // `status`: what the status shows afterwards (a failure keeps its last one).
    void ExpectUsable(const frmSendMsg& dialog, const QString& status = QString()) {
        // The controls have different types, and a braced list in a range-for needs a single
        // element type, hence the casts to QWidget.
        for (const QWidget* control :
             {static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butSend")),
              static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butDone")),
              static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butBrowse")),
              static_cast<const QWidget*>(testing::Control<QComboBox>(dialog, "ComboID")),
              static_cast<const QWidget*>(testing::Control<QLineEdit>(dialog, "txtPage"))}) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        // A leftover override cursor would keep the busy pointer for the whole application, not
        // just for this dialog.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(testing::Control<QLabel>(dialog, "lblSendStatus")->text(), status);
        EXPECT_FALSE(dialog.transferRunning());
    }

    QString m_page;
};

TEST_F(FrmSendMsgTest, OpensWithTheDisplaysAndPageOne) {
    // A second display beside number 10 of the fixture. The list goes by number, so this one comes
    // first, as "ID003", and is the entry selected on opening.
    DisplayTable[3] = {1, 1000, 0, "10.0.0.7:80"};
    auto dialog = OpenDialog(QString());
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmSendMsg"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Send Message"));
    ASSERT_EQ(testing::Control<QComboBox>(*dialog, "ComboID")->count(), 2);
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboID")->currentIndex(), 0);
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboID")->currentText(),
              QStringLiteral("ID003     1x1000     Mono-Color     10.0.0.7:80"));
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtPage")->text(), QStringLiteral("001"));
    EXPECT_EQ(testing::Control<QLabel>(*dialog, "Label2")->text(), QStringLiteral(" Page :"));
    EXPECT_EQ(testing::Control<QLabel>(*dialog, "Label5")->text(), QStringLiteral("(001 - 120)"));
    EXPECT_TRUE(testing::Control<QLabel>(*dialog, "lblRow")->text().isEmpty());
    EXPECT_TRUE(testing::Control<QLabel>(*dialog, "lblSendStatus")->text().isEmpty());
}

// Enter after typing the page clicks no default button (it was Browse).
TEST_F(FrmSendMsgTest, EnterInThePageClicksNoButton) {
    const auto dialog = OpenDialog(m_page);
    testing::Control<QLineEdit>(*dialog, "txtPage")->setFocus();
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtPage"), Qt::Key_Return);
    // The keypad's Enter is a key of its own in Qt, and a dialog lets either key trigger its
    // default button, so both are tried.
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtPage"), Qt::Key_Enter,
                    Qt::KeypadModifier);
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_TRUE(dialog->isVisible());
}

// Each step removes the fault that stopped the previous one, so the checks
// show their order. The serial port of these steps does not exist: a check
// that came after opening it would say so instead.
TEST_F(FrmSendMsgTest, TheChecksRunInOrderBeforeAnyLinkOpens) {
    LinkSettings.SendMode = "RS232";
    SetSerialDevice(Path(QStringLiteral("absent")));
    // With display 10 the list now holds 10, 20 and 30 at positions 0, 1 and 2. Number 20 matches
    // only the 96-column page, and number 30 has the size of m_page but no address.
    DisplayTable[20] = {2, 96, 1, panel.address()};
    DisplayTable[30] = {2, 80, 1, ""};
    WriteFile(QStringLiteral("bad.msg"), "*** Pavrix Schedule File ***\r\nRow=2\r\nCol=80\r\n");
    const QString wide = WritePage(QStringLiteral("wide.msg"), 2, 96);
    auto dialog = OpenDialog(QString());
    testing::Control<QLineEdit>(*dialog, "txtPage")->clear();
    // Position -1 means no selection. Together with the empty page field, two input faults are
    // present from the start and must stay unreported until the file exists.
    testing::Control<QComboBox>(*dialog, "ComboID")->setCurrentIndex(-1);

    // Each entry pairs the message expected now with the change made after it was seen, which
    // leads to the message of the next entry.
    const struct {
        const char* text;
        std::function<void()> nextFix;
    } steps[] = {
        {"File not found!",
         [&] {
             dialog->Prepare({ProgramFilePath(QStringLiteral("NEW.MSG")),
                              ProgramFilePath(QStringLiteral("NEW.MSG")), std::nullopt});
         }},
        {"File not found!",
         [&] {
             // This file exists but is headed as a schedule file. It passes the existence check at
             // once, yet its content is refused only three steps later, after the ID and the page
             // have been checked.
             dialog->Prepare(
                 {Path(QStringLiteral("bad.msg")), Path(QStringLiteral("bad.msg")), std::nullopt});
         }},
        {"Invalid ID Selection!",
         [&] { testing::Control<QComboBox>(*dialog, "ComboID")->setCurrentIndex(1); }},  // 2x96
        {"Invalid Page Value!",
         [&] { testing::Control<QLineEdit>(*dialog, "txtPage")->setText(QStringLiteral("121")); }},
        {"Page Not Valid! Give a whole number from 1 to 120.",
         [&] { testing::Control<QLineEdit>(*dialog, "txtPage")->setText(QStringLiteral("7")); }},
        {"Error in opening file!",
         [&] {
             // A readable page of 80 columns for the selected display of 96, so only the dimension
             // check can stop it.
             dialog->Prepare({m_page, m_page, std::nullopt});
         }},
        {"Dimension not matched!",
         [&] {
             // Now 2x96 on both sides. Every check passes and the attempt to open the absent
             // serial device is what fails.
             dialog->Prepare({wide, wide, std::nullopt});
         }},
        {"Fail to initialize communication port!",
         [&] {
             LinkSettings.SendMode = "TCPIP";
             // Position 2 is display 30 with 2x80, so the page goes back to m_page in the same
             // step. With the wide page the dimension check would answer first and the missing
             // address would never be reached.
             testing::Control<QComboBox>(*dialog, "ComboID")->setCurrentIndex(2);  // no address
             dialog->Prepare({m_page, m_page, std::nullopt});
         }},
        {"IP address is null or invaild", [] {}},
    };
    for (const auto& step : steps) {
        // Forgets the previous step's message, so the comparison below also proves that a Send
        // stops at its first fault and shows one message only.
        m_prompts.clear();
        testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
        EXPECT_EQ(Texts(), std::vector<QString>{QString::fromLatin1(step.text)});
        ExpectUsable(*dialog);
        step.nextFix();
    }
    // The panel listens throughout, so zero connections shows that even the TCPIP step stopped
    // before connecting.
    EXPECT_EQ(panel.connections(), 0);
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtPage")->text(), QStringLiteral("7"))
        << "inputs stay as they were";
}

TEST_F(FrmSendMsgTest, ALinkThatCannotOpenSaysWhich) {
    const struct {
        const char* sendMode;
        const char* text;
    } cases[] = {
        {"RS232", "Fail to initialize communication port!"},
        {"TCPIP", "Cannot create TCP link!"},
    };
    SetSerialDevice(Path(QStringLiteral("absent")));
    // Loopback port 1, where no listener is expected, so the connection is refused. The RS232 case
    // fails on the absent device instead and does not depend on this address.
    DisplayTable[10].Address = "127.0.0.1:1";
    for (const auto& c : cases) {
        m_prompts.clear();
        LinkSettings.SendMode = c.sendMode;
        auto dialog = OpenDialog(m_page);
        testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
        EXPECT_EQ(Texts(), std::vector<QString>{QString::fromLatin1(c.text)});
        ExpectUsable(*dialog);
    }
}

TEST_F(FrmSendMsgTest, WithoutASendModeNothingVisibleHappens) {
    LinkSettings.SendMode = "";
    auto dialog = OpenDialog(m_page);
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    // No message and no connection, yet the dialog must still come back usable, with its controls
    // enabled and the pointer restored.
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(panel.connections(), 0);
    ExpectUsable(*dialog);
}

// The page text of the frame: numbers of any size rounded on their own digits.
TEST(SendPageTextTest, LargePagesAndRoundingCarriesKeepEveryDigit) {
    // Halves go to the even neighbour: 2.50 gives 2, 9.5 gives 10 and .5 gives 0, while 2.51 is
    // past the half and gives 3. The result is padded to at least three digits but never cut, so
    // 999.5 becomes 1000. A minus sign stays on -40000 but is dropped when the value rounds to
    // zero, as with -0.4.
    const std::pair<const char*, const char*> cases[] = {
        {"32768", "32768"},   {"40000", "40000"},
        {"-40000", "-40000"}, {"123456789012345678901234", "123456789012345678901234"},
        {"99.9", "100"},      {"9.5", "010"},
        {"999.5", "1000"},    {"0.6", "001"},
        {".5", "000"},        {"2.51", "003"},
        {"2.50", "002"},      {"-0.4", "000"},
        {"0007", "007"},      {"+7.", "007"},
    };
    for (const auto& [text, digits] : cases) {
        // Prints the input in quotes on failure, as the table's entries differ in little more than
        // signs and dots.
        EXPECT_EQ(PageDigits(text), digits) << '"' << text << '"';
    }
}

TEST_F(FrmSendMsgTest, ThePageIsSentAsThreeDigitsAndTheColumnsAsListed) {
    DisplayTable[11] = {1, 1000, 1, panel.address()};
    const QString long1000 = WritePage(QStringLiteral("long.msg"), 1, 1000);
    const struct {
        // A position in the display list, not a display number: 0 is display 10, sent as ID0A, and
        // 1 is display 11, sent as ID0B. The number goes out in hexadecimal.
        int entry;
        // Typed as an operator might. " 12 " is accepted with its blanks and sent as P012.
        const char* pageText;
        // One frame per row of the page, so the 2-row page gives two and the 1x1000 page a single
        // one.
        std::vector<std::string> frames;
    } cases[] = {
        {0, "7", {"<ID0A><L01><P007><SA><CB>L1 \r\n", "<ID0A><L02><P007><SA><CB>L2 \r\n"}},
        {0, "120", {"<ID0A><L01><P120><SA><CB>L1 \r\n", "<ID0A><L02><P120><SA><CB>L2 \r\n"}},
        {1, " 12 ", {"<ID0B><L01><P012><SA><CB>L1 \r\n"}},
    };
    for (const auto& c : cases) {
        // The panel keeps its frames over all cases. The first case adds two, so the second
        // compares from index 2 and the third from index 4.
        const auto before = panel.frames().size();
        auto dialog = OpenDialog(c.entry == 0 ? m_page : long1000);
        testing::Control<QComboBox>(*dialog, "ComboID")->setCurrentIndex(c.entry);
        testing::Control<QLineEdit>(*dialog, "txtPage")->setText(QLatin1String(c.pageText));
        m_prompts.clear();
        testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
        EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("Transmission finished!")});
        EXPECT_EQ(
            std::vector<std::string>(panel.frames().begin() + long(before), panel.frames().end()),
            c.frames)
            << c.pageText;
        ExpectUsable(*dialog);
    }
}

TEST_F(FrmSendMsgTest, TheStatusShowsTheProgressUntilTheResultIsClosed) {
    auto dialog = OpenDialog(m_page);
    WatchingPrompts watching(m_prompts, *dialog);
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    // Fatal on purpose: the lines below read entry 0, which must exist.
    ASSERT_EQ(watching.seen.size(), 1u);
    EXPECT_EQ(watching.seen[0].text, QStringLiteral("Transmission finished!"));
    // The progress text of the last acknowledged line is still in view while the result box is up.
    // ExpectUsable below finds it empty once the box is closed.
    EXPECT_EQ(watching.seen[0].status, QStringLiteral(" <--- Ack"));
    EXPECT_FALSE(watching.seen[0].sendEnabled);
    EXPECT_TRUE(watching.seen[0].busyPointer);
    ExpectUsable(*dialog);
}

TEST_F(FrmSendMsgTest, ASilentPanelFailsAfterFiveAttemptsOfTheFirstLine) {
    panel.Silence();
    auto dialog = OpenDialog(m_page);
    WatchingPrompts watching(m_prompts, *dialog);
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    ASSERT_EQ(watching.seen.size(), 1u);
    EXPECT_EQ(watching.seen[0].text, QStringLiteral("Transmission failure!"));
    EXPECT_EQ(watching.seen[0].status, QStringLiteral(" Sending Line 1"));
    EXPECT_EQ(panel.frames(), std::vector<std::string>(5, "<ID0A><L01><P001><SA><CB>L1 \r\n"));
    // Where it stopped stays in view after the box's OK, until the next Send.
    ExpectUsable(*dialog, QStringLiteral(" Sending Line 1"));
    // An empty page makes the next Send fail in its checks. The old status must be gone by the
    // time that message appears, which shows that Send clears it before checking anything.
    testing::Control<QLineEdit>(*dialog, "txtPage")->clear();
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    EXPECT_EQ(watching.seen.back().text, QStringLiteral("Invalid Page Value!"));
    EXPECT_TRUE(watching.seen.back().status.isEmpty());
    ExpectUsable(*dialog);
    testing::Control<QLineEdit>(*dialog, "txtPage")->setText(QStringLiteral("001"));

    // The same dialog sends again once the panel answers.
    panel.SetReply([](const std::string&) { return std::string("<ID0A>\r\n"); });
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    EXPECT_EQ(watching.seen.back().text, QStringLiteral("Transmission finished!"));
    ExpectUsable(*dialog);
}

// A display of more than 12 rows exists only in a hand-edited settings file;
// the file matches it, and the transmission refuses it without sending.
TEST_F(FrmSendMsgTest, ADisplayOfThirteenRowsIsRefused) {
    DisplayTable[10].Rows = 13;
    std::string text = "*** Pavrix Message File ***\r\nRow=13\r\nCol=80\r\n";
    for (int line = 1; line <= 13; ++line) {
        // Row numbers have two digits, so 9 becomes <L09> and 10 stays <L10>.
        text += "<L" + std::string(line < 10 ? "0" : "") + std::to_string(line) + ">\r\n";
    }
    WriteFile(QStringLiteral("tall.msg"), text);
    auto dialog = OpenDialog(Path(QStringLiteral("tall.msg")));
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("Transmission failure!")});
    EXPECT_TRUE(panel.frames().empty());
    // The status shows that the dimension check was passed and the transmission had begun reading
    // the file when it refused the 13 rows.
    ExpectUsable(*dialog, "Reading " + Path(QStringLiteral("tall.msg")));
}

TEST_F(FrmSendMsgTest, NoSecondSendAndNoClosingWhileATransferRuns) {
    panel.Silence();
    auto dialog = OpenDialog(m_page);
    bool triedDuringTransfer = false;
    QTimer poke;
    poke.setInterval(1);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        // A status text appears only once a transfer is under way. The flag is set before the
        // signals are emitted, so later ticks do nothing even if a handler were to run the event
        // loop.
        if (!triedDuringTransfer &&
            !testing::Control<QLabel>(*dialog, "lblSendStatus")->text().isEmpty()) {
            triedDuringTransfer = true;
            // The signal is emitted directly because a disabled button ignores mouse clicks. This
            // way the handlers themselves have to refuse, not just the disabled controls.
            emit testing::Control<QPushButton>(*dialog, "butSend")->clicked();
            emit testing::Control<QPushButton>(*dialog, "butDone")->clicked();
            // The same path as the window's close button, which no disabled control can block.
            dialog->close();
        }
    });
    poke.start();
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    poke.stop();
    // Without this the test would pass even if the timer never fired during the transfer and
    // nothing had been tried.
    EXPECT_TRUE(triedDuringTransfer);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("Transmission failure!")});
    // One connection and five frames are exactly what a single Send to a silent panel produces. A
    // second transfer would raise either count.
    EXPECT_EQ(panel.connections(), 1);
    EXPECT_EQ(panel.frames().size(), 5u);
    ExpectUsable(*dialog, QStringLiteral(" Sending Line 1"));

    // The refusal lasts only as long as the transfer: the same button closes the dialog now.
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butDone"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FrmSendMsgTest, BrowseChecksTheChosenFileAndACancelKeepsTheLastName) {
    WriteFile(QStringLiteral("bad.msg"), "*** Pavrix Schedule File ***\r\nRow=2\r\nCol=80\r\n");
    auto dialog = OpenDialog(QString());
    const struct {
        QString chosen;  // empty: the dialog is cancelled
        // Null when the chosen file is accepted without a message.
        const char* message;
        QString fileName, rows, columns;
    } steps[] = {
        {QString(), "File not found!", QString(), QString(), QString()},
        {Path(QStringLiteral("missing.msg")), "File not found!", QString(), QString(), QString()},
        {m_page, nullptr, m_page, QStringLiteral("2"), QStringLiteral("80")},
        {Path(QStringLiteral("bad.msg")), "Error in opening file!", m_page, QStringLiteral("2"),
         QStringLiteral("80")},
        {QString(), "Error in opening file!", m_page, QStringLiteral("2"), QStringLiteral("80")},
    };
    // All steps use one dialog, so the labels of a step may stem from an earlier one. After the
    // bad file they still show m_page with 2 and 80, since a refused file does not replace the
    // accepted one.
    for (const auto& step : steps) {
        m_prompts.clear();
        m_prompts.ChooseNext(step.chosen);
        QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
        const std::vector<QString> expected =
            step.message ? std::vector<QString>{QString::fromLatin1(step.message)}
                         : std::vector<QString>{};
        EXPECT_EQ(Texts(), expected) << step.chosen.toStdString();
        EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblFileName")->text(), step.fileName);
        EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblRow")->text(), step.rows);
        EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblCol")->text(), step.columns);
    }
    // The last step was a cancel after a bad file: the bad file is checked again.
    const FileDialogRequest& request = m_prompts.fileDialogs().back();
    EXPECT_EQ(request.title, QStringLiteral("Browse"));
    EXPECT_EQ(request.directory, ProgramDir());
    EXPECT_EQ(request.filter, QStringLiteral("Message File|*.msg|All|*.*"));
    EXPECT_EQ(request.filterIndex, 1);

    // A cancel after a good file keeps it; once it is gone, the cancel says so.
    m_prompts.ChooseNext(m_page);
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
    // The file must really be gone: with it still in place the cancel would find it good and show
    // no message.
    ASSERT_TRUE(QFile::remove(m_page));
    m_prompts.clear();
    m_prompts.ChooseNext(QString());
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
    EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("File not found!")});
}

// A folder chosen by Browse is no file: the message says so, the detail why.
TEST_F(FrmSendMsgTest, BrowseTellsWhyAFolderIsNoFile) {
    auto dialog = OpenDialog(QString());
    m_prompts.ChooseNext(m_dir.path());
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, QStringLiteral("File not found!"));
    EXPECT_EQ(m_prompts.messages()[0].detail,
              "Cannot read the file " + m_dir.path() + ": it is not a regular file.");
}

// The editor's unsaved content goes as a copy, which the file label names as
// such; Browse still takes a file of the disk in its place, and a refused one
// leaves the copy.
TEST_F(FrmSendMsgTest, BrowseTakesAFileOfTheDiskInPlaceOfTheUnsavedCopy) {
    WriteFile(QStringLiteral("bad.msg"), "*** Pavrix Schedule File ***\r\nRow=2\r\nCol=80\r\n");
    auto dialog = OpenDialog(QString());
    const QString copy = Path(QStringLiteral("copy.msg"));
    // The copy is never written to disk in this test. Taking it over needs only the path and the
    // caption; the file itself matters at Send.
    dialog->Prepare(
        {copy, UnsavedContentCaption(QStringLiteral("C:\\PAGES\\NEW.MSG")), std::nullopt});
    EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblFileName")->text(),
              QStringLiteral("Unsaved content of C:\\PAGES\\NEW.MSG"));
    EXPECT_EQ(dialog->FileToSend(), copy);

    m_prompts.ChooseNext(Path(QStringLiteral("bad.msg")));
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
    // The refused file changes nothing here, although a cancelled Browse would check it again.
    EXPECT_EQ(dialog->FileToSend(), copy);
    m_prompts.ChooseNext(m_page);
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
    // The caption goes together with the copy: the label now shows the path of the file that is
    // sent.
    EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblFileName")->text(), m_page);
    EXPECT_EQ(dialog->FileToSend(), m_page);
}

// Over a pty pair to the virtual panel; the display has no address, which the
// serial link does not need.
TEST_F(FrmSendMsgTest, OverTheSerialLinkTheResultIsShownAndThePortClosed) {
    testing::WiredPanel wired(testing::Wire::Pty);
    ASSERT_TRUE(wired.ok()) << wired.Problem();
    SetSerialDevice(wired.SerialDevice());
    LinkSettings.SendMode = "RS232";
    DisplayTable[10].Address.clear();
    const struct {
        QStringList faults;
        const char* text;
        // Written with doubled backslashes because the wired panel reports line ends as the
        // visible characters \r\n, unlike the loopback panel, whose frames hold the raw bytes.
        QStringList frames;
        const char* status;  // afterwards
    } cases[] = {
        {{},
         "Transmission finished!",
         {"<ID0A><L01><P009><SA><CB>L1 \\r\\n", "<ID0A><L02><P009><SA><CB>L2 \\r\\n"},
         ""},
        {{"--silent"},
         "Transmission failure!",
         QStringList(5, "<ID0A><L01><P009><SA><CB>L1 \\r\\n"),
         " Sending Line 1"},
    };
    for (const auto& c : cases) {
        // The panel is started anew for each case with that case's faults. Its number 10 is
        // decimal and corresponds to ID0A in the frames.
        ASSERT_TRUE(wired.Start(QStringList{"--id", "10"} + c.faults)) << wired.Problem();
        m_prompts.clear();
        // Slower than the 1 ms of the other tests, as the frames go through a pty to a panel that
        // is run separately.
        auto dialog = OpenDialog(m_page, testing::kWireTickMs);
        testing::Control<QLineEdit>(*dialog, "txtPage")->setText(QStringLiteral("9"));
        testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
        EXPECT_EQ(Texts(), std::vector<QString>{QString::fromLatin1(c.text)});
        ExpectUsable(*dialog, QLatin1String(c.status));
        // Asks for as many frames as the case expects: two for the answered page, five for the
        // repeated first line.
        EXPECT_EQ(wired.Received(int(c.frames.size())), c.frames) << c.text;
    }
}

TEST_F(FrmSendMsgTest, MessagesComeFromTheLanguageFileBeforeTheirMark) {
    WriteFile(QStringLiteral("langSetting.INI"),
              "[Message]\r\nmsgNotFound=Datei fehlt\r\nmsgDim=Falsche Größe\r\n");
    LanguageOn = true;
    // Makes the display 2x96 while m_page stays 2x80, so the second Send ends at the dimension
    // check.
    DisplayTable[10].Columns = 96;
    auto dialog = OpenDialog(QString());
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    dialog->Prepare({m_page, m_page, std::nullopt});
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    // The not-found text gets its "!" from the program, so the language file leaves it out. The
    // dimension text is shown exactly as the file has it, without a mark.
    EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("Datei fehlt!"),
                                             QString::fromUtf8("Falsche Größe")}));
}

}  // namespace
}  // namespace pavrix
