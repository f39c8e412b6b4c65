#include <gtest/gtest.h>

#include <QDate>

#include "core/settings.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

TEST(SendArgumentsTest, ReadsCommandsAndTheirOptions) {
    const auto parsed = ParseSendArguments({"--settings", "x.ini", "--dry-run", "run-page", "--id",
                                            "16", "--page", " 7 ", "--tick-ms", "1"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    const SendRequest& request = *parsed.request;
    EXPECT_EQ(request.subcommand, "run-page");
    EXPECT_EQ(request.settingsFile, QStringLiteral("x.ini"));
    EXPECT_TRUE(request.dryRun);
    EXPECT_EQ(request.id, 16);
    EXPECT_EQ(request.page, " 7 ");
    EXPECT_EQ(request.tickMs, 1);
}

TEST(SendArgumentsTest, RefusesWhatItCannotRun) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"poll"},
        {"poll", "--id", "256"},
        {"poll", "--id", "-1"},
        {"poll", "--id", "1x"},
        {"poll", "--id"},
        {"delete-page", "--id", "1"},
        {"reboot", "--id", "1"},
        {"poll", "--id", "1", "--colour", "red"},
        {"poll", "list", "--id", "1"},
        {"poll", "--id", "1", "--tick-ms", "0"},
    };
    for (const auto& arguments : cases) {
        const auto parsed = ParseSendArguments(arguments);
        EXPECT_FALSE(parsed.request) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(parsed.error.empty());
    }
}

// The page travels in the panel's code page, as the dialogs' page field holds it.
TEST(SendArgumentsTest, ThePageIsTakenInTheFramesCodePage) {
    const auto parsed =
        ParseSendArguments({"run-page", "--id", "1", "--page", "\xC3\xA9\xE2\x82\xAC"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    EXPECT_EQ(parsed.request->page, "\xE9\x80");  // é and € in Windows-1252
    const auto refused = ParseSendArguments({"run-page", "--id", "1", "--page", "\xE4\xB8\xAD"});
    EXPECT_FALSE(refused.request);
    EXPECT_FALSE(refused.error.empty());
}

TEST(SendArgumentsTest, PageTakesOneMessageFileAndDefaultsNoPage) {
    const auto parsed = ParseSendArguments({"page", "a b.msg", "--id", "3"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    EXPECT_EQ(parsed.request->messageFile, QStringLiteral("a b.msg"));
    EXPECT_FALSE(parsed.request->page);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"page", "--id", "3"},
                                                      {"page", "x.msg"},
                                                      {"page", "x.msg", "y.msg", "--id", "3"},
                                                      {"poll", "x.msg", "--id", "3"}}) {
        const auto refused = ParseSendArguments(arguments);
        EXPECT_FALSE(refused.request) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(refused.error.empty());
    }
}

using testing::RunSender;
using testing::SendResult;

class SendDryRunTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
                  "ID200=1x096,Mono,127.0.0.1:2\r\n[Communication]\r\nSendMode=TCPIP\r\n");
    }
    SendResult Send(QStringList arguments) {
        return RunSender(QStringList{"--settings", Path(QStringLiteral("pavrix.ini"))} + arguments);
    }
};

TEST_F(SendDryRunTest, ListsTheDisplaysAsTheDialogsDo) {
    SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
    LoadSettings();
    std::string expected;
    for (const std::string& entry : DisplayIdListEntries(true)) {
        expected += entry + "\n";
    }
    const SendResult run = Send({"list"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(run.out.find("ID200"), std::string::npos);
}

TEST_F(SendDryRunTest, PrintsEachFrameOnceAndTheMessageOnErrors) {
    const struct {
        QStringList arguments;
        const char* frames;
        const char* message;
    } cases[] = {
        {{"--dry-run", "poll", "--id", "10"}, "<ID0A><?>\\r\\n\n", "Command is sent successfully!"},
        {{"--dry-run", "delete-all", "--id", "200"},
         "<IDC8><D*>\\r\\n\n",
         "All pages are deleted!"},
        {{"--dry-run", "delete-page", "--id", "10", "--page", "7"},
         "<ID0A><D007>\\r\\n\n",
         "Page 7 is deleted."},
        {{"--dry-run", "run-page", "--id", "10", "--page", "abc"},
         "<ID0A><RPabc>\\r\\n\n",
         "Page abc is running."},
    };
    for (const auto& c : cases) {
        const SendResult run = Send(c.arguments);
        EXPECT_EQ(run.status, kExitOk) << c.frames;
        EXPECT_EQ(run.out, c.frames);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(SendDryRunTest, ClockCarriesTodaysDateWithoutAPrefix) {
    const SendResult run = Send({"--dry-run", "clock", "--id", "10"});
    EXPECT_EQ(run.status, kExitOk);
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyMMdd")).toStdString();
    ASSERT_EQ(run.out.size(), std::string("<T0000000000000>\\r\\n\n").size()) << run.out;
    EXPECT_EQ(run.out.substr(0, 8), "<T" + today) << "unless run across midnight";
    EXPECT_NE(run.err.find("Set Clock Finished!"), std::string::npos);
}

TEST_F(SendDryRunTest, InvalidInputExitsWithTwo) {
    for (const QStringList& arguments :
         {QStringList{"poll", "--id", "11"}, QStringList{"poll"}, QStringList{"frobnicate"}}) {
        const SendResult run = Send(arguments);
        EXPECT_EQ(run.status, kExitInvalid) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(RunSender({"--help"}).status, kExitOk);
}

TEST_F(SendDryRunTest, WithNoLinkNamedNothingLeavesAndTheCommandFails) {
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
              "[Communication]\r\nSendMode=NONE\r\nDelay Period=0\r\n");
    const SendResult run = Send({"--dry-run", "poll", "--id", "10"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("Polling error!"), std::string::npos);
}

const std::string kPage2x80 =
    "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>HI ~A\r\n<L02>\r\n";

TEST_F(SendDryRunTest, PagePrintsTheFramesOfEveryLine) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    const SendResult run =
        Send({"--dry-run", "page", Path(QStringLiteral("hi.msg")), "--id", "10", "--page", " 7"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "<ID0A><L01><P007><SA><CA>HI <GA> \\r\\n\n<ID0A><L02><P007> \\r\\n\n");
    EXPECT_NE(run.err.find(" Sending Line 2\n <--- Ack\nTransmission finished!\n"),
              std::string::npos)
        << run.err;
}

TEST_F(SendDryRunTest, PageChecksAsTheSendMessageDialogDoes) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    WriteFile(QStringLiteral("bad.msg"), "*** Pavrix Schedule File ***\r\n" + kPage2x80);
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\nID011=2x080,Tri\r\n"
              "ID200=2x096,Mono,127.0.0.1:2\r\n[Communication]\r\nSendMode=TCPIP\r\n");
    const QString hi = Path(QStringLiteral("hi.msg"));
    const struct {
        QStringList arguments;
        int status;
        const char* message;
    } cases[] = {
        // The file is checked before the display, the display before the page.
        {{"page", Path(QStringLiteral("none.msg")), "--id", "12", "--page", ""},
         kExitInvalid,
         "File not found!"},
        {{"page", m_dir.path(), "--id", "10"}, kExitInvalid, "File not found!"},
        {{"page", hi, "--id", "12", "--page", ""}, kExitInvalid, "Invalid ID Selection!"},
        {{"page", hi, "--id", "10", "--page", ""}, kExitInvalid, "Invalid Page Value!"},
        {{"page", Path(QStringLiteral("bad.msg")), "--id", "200"},
         kExitInvalid,
         "Error in opening file!"},
        {{"page", hi, "--id", "200"}, kExitInvalid, "Dimension not matched!"},
        {{"page", hi, "--id", "11"}, kExitInvalid, "IP address is null or invaild"},
    };
    for (const auto& c : cases) {
        const SendResult run = Send(QStringList{"--dry-run"} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.status, c.status) << what;
        EXPECT_TRUE(run.out.empty()) << what;
        EXPECT_EQ(run.err, std::string(c.message) + "\n") << what;
    }
}

TEST_F(SendDryRunTest, PageWithoutAddressGoesOverTheSerialLink) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID011=2x080,Tri\r\n[Communication]\r\nSendMode=RS232\r\n");
    const SendResult run =
        Send({"--dry-run", "page", Path(QStringLiteral("hi.msg")), "--id", "11", "--page", "200"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out.substr(0, 23), "<ID0B><L01><P200><SA><C");
}

TEST_F(SendDryRunTest, PageWithNoLinkNamedSendsNothing) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n[Communication]\r\n");
    const SendResult run =
        Send({"--dry-run", "page", Path(QStringLiteral("hi.msg")), "--id", "10"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err.find("Transmission"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace pavrix
