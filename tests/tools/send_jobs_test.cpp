/*
 * Calls the functions that pavrix-send is built on directly, without starting the program.
 * SendRequestRefusal is asked what it refuses before sending, and MakeRequestTransfer is asked for
 * the transfer that does the work. The fixture writes a settings file and loads it into settings
 * that the whole process shares, so Load must come before a request is checked or run. RunToEnd
 * drives one transfer over a dry-run link, which hands its frames to a callback, and gathers
 * frames, messages and result for the tests to compare.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/settings.h"
#include "link/link_factory.h"
#include "tests/support/shared_state.h"
#include "tools/send/send_jobs.h"

namespace pavrix {
namespace {

class SendJobsTest : public testing::ProgramDirTest {
protected:
    // ID010 has 2 rows of 80 columns and ID200 has 1 row of 96. Display 12 is in neither line, and
    // the tests below rely on that.
    void SetUp() override {
        ProgramDirTest::SetUp();
        Load(
            "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
            "ID200=1x096,Mono,127.0.0.1:2\r\n[Communication]\r\nSendMode=TCPIP\r\n");
    }
    // A test may call this again to replace the settings of SetUp. A failed ASSERT in here leaves
    // this helper alone, not the test that called it.
    void Load(std::string_view settings) {
        WriteFile(QStringLiteral("pavrix.ini"), settings);
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        ASSERT_TRUE(LoadSettings());
    }
    static SendRequest Request(std::string subcommand, std::vector<int> ids,
                               std::vector<std::string> lines = {}) {
        SendRequest request;
        request.subcommand = std::move(subcommand);
        request.ids = std::move(ids);
        request.lines = std::move(lines);
        return request;
    }
};

TEST_F(SendJobsTest, RefusesWhatTheToolRefusesBeforeSending) {
    const std::string wide(200, 'W');
    const struct {
        SendRequest request;
        // The start of the expected text, or nullopt where the request must be accepted.
        std::optional<std::string> refusal;
    } cases[] = {
        {Request("poll", {12}), "display 12 is not configured"},
        {Request("poll", {10}), std::nullopt},
        // Of several displays each tells its own refusal.
        {Request("poll", {10, 12}), std::nullopt},
        {Request("reboot", {10}), "unknown command \"reboot\""},
        {Request("text", {10}, {"HI"}), std::nullopt},
        {Request("text", {10}, {wide}), "line 1, column 17: "},
        {Request("text", {10, 200}, {wide}), "ID010: line 1, column 17: "},
    };
    for (const auto& c : cases) {
        const auto refusal = SendRequestRefusal(c.request);
        // Stops the test unless both are set or both are empty, so that *c.refusal below is read
        // only where it holds a text.
        ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << c.request.subcommand;
        if (refusal) {
            // rfind with position 0 can match at the start alone, so this compares the beginning
            // and leaves the rest of the message open.
            EXPECT_EQ(refusal->rfind(*c.refusal, 0), 0u) << *refusal;
        }
    }
    // The table sees only the first line of a refusal for two displays. This looks for the second
    // line, which starts with the ID of the other display.
    const auto both = SendRequestRefusal(Request("text", {10, 200}, {wide}));
    ASSERT_TRUE(both);
    EXPECT_NE(both->find("\nID200: line 1, column "), std::string::npos) << *both;
}

TEST_F(SendJobsTest, RefusesANoDisplayOrADamagedSendMode) {
    Load("[Communication]\r\nSendMode=TCPIP\r\n");
    // The ID list stays empty and the flag asks for all displays, of which these settings name
    // none.
    SendRequest all = Request("poll", {});
    all.all = true;
    EXPECT_EQ(SendRequestRefusal(all), "no display is configured");
    Load(
        std::string("[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
                    "[Communication]\r\nSendMode=TC\aPIP\r\n"));
    // Display 10 is configured and the command is known, so the refusal can come only from the
    // bell character inside the SendMode value.
    const auto damaged = SendRequestRefusal(Request("poll", {10}));
    ASSERT_TRUE(damaged);
    EXPECT_NE(damaged->find("nothing is sent"), std::string::npos) << *damaged;
}

struct Sent {
    std::vector<std::string> frames;
    std::vector<QString> messages;
    // Starts as Failed, so that a transfer that never finishes is not taken for a success.
    TransferResult result = TransferResult::Failed;
};

// Runs the transfer of one display to its end. The callbacks hold a reference to `sent`, which is
// declared before the transfer and so outlives it.
Sent RunToEnd(const SendRequest& request, int id) {
    Sent sent;
    std::unique_ptr<Transfer> transfer = MakeRequestTransfer(
        request, id,
        LinkFactory::FromSettings(1).MakeDryRun(
            LinkKind::Tcp, [&sent](const std::string& frame) { sent.frames.push_back(frame); }));
    EXPECT_TRUE(transfer);
    if (!transfer) {
        return sent;
    }
    QObject::connect(
        transfer.get(), &Transfer::messageReported,
        [&sent](const TransferMessage& message) { sent.messages.push_back(message.text); });
    // The spy and the connection above must exist before start(), or signals sent during that call
    // would be lost.
    QSignalSpy finished(transfer.get(), &Transfer::finished);
    transfer->start();
    // wait() returns true only for a new signal. The count is looked at first, since a transfer
    // that finished inside start() would otherwise wait out the whole minute.
    EXPECT_TRUE(finished.count() > 0 || finished.wait(60000));
    if (!finished.isEmpty()) {
        sent.result = finished.first().first().value<TransferResult>();
    }
    return sent;
}

TEST_F(SendJobsTest, ATextSendsThePageMadeForTheDisplay) {
    SendRequest request = Request("text", {10}, {"HI"});
    request.page = "7";
    const Sent sent = RunToEnd(request, 10);
    EXPECT_EQ(sent.result, TransferResult::Succeeded);
    // One frame for each of the display's 2 rows, though the text has a single line. The ID goes
    // out in hexadecimal, 10 as 0A, and page 7 is filled up to 007.
    ASSERT_EQ(sent.frames.size(), 2u);
    EXPECT_EQ(sent.frames[0].rfind("<ID0A><L01><P007>", 0), 0u) << sent.frames[0];
    EXPECT_NE(sent.frames[0].find("HI"), std::string::npos) << sent.frames[0];
    // A display that is not configured is the dialog's to refuse, by its ID.
    const Sent unknown = RunToEnd(request, 12);
    EXPECT_EQ(unknown.result, TransferResult::Refused);
    EXPECT_TRUE(unknown.frames.empty());
    EXPECT_EQ(unknown.messages, std::vector<QString>{QStringLiteral("Invalid ID Selection!")});
}

// A display of a page request may have a message file of its own.
TEST_F(SendJobsTest, APageGoesFromTheDisplaysOwnFileWhereItHasOne) {
    WriteFile(
        QStringLiteral("own.msg"),
        "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>OWN\r\n<L02>\r\n");
    SendRequest request = Request("page", {10, 200});
    request.file = Path(QStringLiteral("absent.msg"));
    request.displayFiles = {{10, Path(QStringLiteral("own.msg"))}};
    // The entry for display 10 wins over request.file, which does not exist and would fail the
    // transfer.
    const Sent own = RunToEnd(request, 10);
    EXPECT_EQ(own.result, TransferResult::Succeeded);
    ASSERT_FALSE(own.frames.empty());
    EXPECT_NE(own.frames[0].find("OWN"), std::string::npos) << own.frames[0];
    // Display 200 has no entry of its own, so the absent common file is used and reported.
    EXPECT_EQ(RunToEnd(request, 200).messages,
              std::vector<QString>{QStringLiteral("File not found!")});
}

TEST_F(SendJobsTest, ACommandToADisplayNotConfiguredMakesNoTransfer) {
    // A command gives a null pointer here, unlike the text request above, whose transfer is made
    // and then ends as Refused. Callers have to handle both.
    EXPECT_FALSE(MakeRequestTransfer(
        Request("poll", {12}), 12,
        LinkFactory::FromSettings().MakeDryRun(LinkKind::Tcp, [](const std::string&) {})));
}

}  // namespace
}  // namespace pavrix
