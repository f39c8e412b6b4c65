// pavrix-send --server against a sign server over loopback beside virtual
// panels: it prints what the direct run prints for the same command, says
// what the server refuses, and a stop signal cancels the job at the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <string>

#include "tests/server/server_fixture.h"

namespace pavrix {
namespace {

using testing::SendResult;

// The seconds of each result line ("ID001 127.0.0.1:2000 ok 0.30 ..."), which
// no two runs share.
std::string WithoutSeconds(const std::string& out) {
    // The group keeps the ID, the address and the result word, and the seconds after them are
    // replaced by S: "ok 0.30 " becomes "ok S ". MultilineOption lets ^ match at the start of each
    // line, without which only the first display's time would go.
    static const QRegularExpression seconds(QStringLiteral("^(ID\\d{3} \\S+ \\S+) \\d+\\.\\d\\d "),
                                            QRegularExpression::MultilineOption);
    return QString::fromStdString(out).replace(seconds, QStringLiteral("\\1 S ")).toStdString();
}

class SendServerTest : public testing::ServerFixture {
protected:
    // The port is read at each call, because a test may call StartServer itself before it sends.
    QString ServerUrl() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server->port());
    }

    // Puts the server option before arguments that are otherwise those of a direct run, so that
    // both outputs can be compared.
    SendResult SendByServer(const QStringList& arguments) {
        return Send(QStringList{"--server", ServerUrl()} + arguments);
    }
};

struct SameCase {
    const char* name;
    QStringList arguments;  // after the file written as page.msg, when it has "FILE"
    // The exit status of the direct run. The run by the server must give the same.
    int status;
};

TEST_F(SendServerTest, PrintsWhatTheDirectRunPrints) {
    const QString page = WriteFile(QStringLiteral("page.msg"), testing::ExamplePageText());
    // The schedule names its message file as the client finds it.
    const QString schedule =
        WriteFile(QStringLiteral("week.sch"),
                  testing::ExampleScheduleText().replace(QStringLiteral("intro.msg"), page));
    // Display 4 does not answer. One silent display is enough to turn the exit status to 1, which
    // is why the poll of 3 and 4 and the command to all displays expect it.
    const std::vector<SameCase> cases = {
        {"page to one", {"page", page, "--id", "2"}, 0},
        {"page to three", {"page", page, "--id", "1-3"}, 0},
        {"poll with a silent one", {"poll", "--id", "3,4"}, 1},
        {"run-page to every one", {"run-page", "--page", "7", "--all"}, 1},
        {"schedule to two", {"schedule", schedule, "--id", "1,2", "--letter", "B"}, 0},
        {"schedule to one", {"schedule", schedule, "--id", "3"}, 0},
        {"text to two", {"text", "--id", "1,2", "--page", "4", "{centre}NOW"}, 0},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SendResult direct = Send(c.arguments);
        const SendResult served = SendByServer(c.arguments);
        // The direct run is held against the table first. Comparing the two runs alone would also
        // pass if both failed in the same way.
        EXPECT_EQ(direct.status, c.status) << direct.err;
        EXPECT_EQ(served.status, direct.status) << served.err;
        // Two empty outputs would be equal too, so there must be something to compare.
        EXPECT_FALSE(served.out.empty());
        EXPECT_EQ(WithoutSeconds(served.out), WithoutSeconds(direct.out));
    }
}

TEST_F(SendServerTest, ADownloadThatItsChecksRefuseSaysSoAsTheDirectRunDoes) {
    // 12 rows for displays of 2.
    const QString page = WriteFile(
        QStringLiteral("tall.msg"),
        QStringLiteral("*** Pavrix Message File ***\r\nRow = 12\r\nCol = 80\r\n<L01>TALL\r\n"));
    const SendResult direct = Send({"page", page, "--id", "1"});
    const SendResult served = SendByServer({"page", page, "--id", "1"});
    EXPECT_EQ(direct.status, 2);
    EXPECT_EQ(served.status, 2);
    // The refusal of a download is its result and goes to standard output, unlike that of the text
    // command further down.
    EXPECT_FALSE(direct.out.empty());
    EXPECT_EQ(served.out, direct.out);
    // The server's job list is still empty: the refused page did not become a job.
    EXPECT_EQ(server().Request("GET", "/api/v1/jobs").array().size(), 0);

    // Text that does not fit is refused by the text command itself, on
    // standard error, before any transfer.
    const QStringList text = {"text", "--id", "1", QString(200, QLatin1Char('W'))};
    const SendResult directText = Send(text);
    const SendResult servedText = SendByServer(text);
    EXPECT_EQ(directText.status, 2);
    EXPECT_EQ(servedText.status, 2);
    // Nothing is on standard output, so the reason must be on standard error, where both runs have
    // to use the same words.
    EXPECT_EQ(directText.out, "");
    EXPECT_EQ(servedText.out, directText.out);
    EXPECT_EQ(servedText.err, directText.err);
}

// Tells two exit statuses apart: 2 where the request itself is wrong, as with an unknown display
// or an absent file, and 1 where the server cannot be reached.
TEST_F(SendServerTest, WhatTheServerRefusesIsInvalidInputAndNothingRuns) {
    const SendResult unconfigured = SendByServer({"poll", "--id", "9"});
    EXPECT_EQ(unconfigured.status, 2);
    EXPECT_EQ(unconfigured.out, "");
    EXPECT_EQ(unconfigured.err, "pavrix-send: display 9 is not configured\n");
    EXPECT_EQ(server().Request("GET", "/api/v1/jobs").array().size(), 0);

    const SendResult missing = SendByServer({"page", m_dir.filePath("none.msg"), "--id", "1"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.msg"), std::string::npos) << missing.err;

    // Nothing is expected to listen on port 1 of loopback, so the connection fails and the message
    // has to name the address that was tried.
    const SendResult nowhere = Send({"--server", "http://127.0.0.1:1", "poll", "--id", "1"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("http://127.0.0.1:1"), std::string::npos) << nowhere.err;
}

// Server and client read the same file, whose text ends in a line break. A client without the
// token gets the server's 401 and exits with 1, since its command line was valid.
TEST_F(SendServerTest, CarriesTheTokenOfItsFile) {
    const QString token = WriteFile(QStringLiteral("token"), QStringLiteral("s3cret\n"));
    // The mode is set before the file is used, because a token file open to others is refused, as
    // the end of this test shows.
    ASSERT_EQ(::chmod(QFile::encodeName(token).constData(), 0600), 0);
    StartServer({"--token-file", token});
    const SendResult without = SendByServer({"poll", "--id", "1"});
    EXPECT_EQ(without.status, 1);
    EXPECT_NE(without.err.find("401"), std::string::npos) << without.err;

    const SendResult with = SendByServer({"--token-file", token, "poll", "--id", "1"});
    EXPECT_EQ(with.status, 0) << with.err;
    EXPECT_EQ(with.out, "Command is sent successfully!\n");

    // The token is still the right one and only the mode has changed. The client exits with 2 and
    // names the mode it wants.
    ASSERT_EQ(::chmod(QFile::encodeName(token).constData(), 0644), 0);
    const SendResult open = SendByServer({"--token-file", token, "poll", "--id", "1"});
    EXPECT_EQ(open.status, 2);
    EXPECT_NE(open.err.find("0600"), std::string::npos) << open.err;
}

TEST_F(SendServerTest, TheEnvironmentNamesTheServer) {
    QProcess sender;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of this process's environment, so that the tool keeps the rest of what it
    // needs to run. It stands in for the --server option.
    environment.insert(QStringLiteral("PAVRIX_SERVER"), ServerUrl());
    sender.setProcessEnvironment(environment);
    // No settings of its own: only the server knows display 2.
    sender.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
                 {"--settings", m_dir.filePath("absent.ini"), "poll", "--id", "2"});
    ASSERT_TRUE(sender.waitForFinished(20000));
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
    EXPECT_EQ(sender.readAllStandardOutput().toStdString(), "Command is sent successfully!\n");
}

// The parameter is the number of the signal to send.
class SendServerCancelTest : public SendServerTest, public ::testing::WithParamInterface<int> {};

TEST_P(SendServerCancelTest, AStopSignalCancelsTheJobAtTheServer) {
    // The windows' 100 ms ticks: the silent display's poll runs for seconds.
    StartServer({"--tick-ms", "100"});
    QProcess sender;
    sender.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
                 {"--server", ServerUrl(), "poll", "--id", "4"});
    // The signal must wait until the panel has a frame. Sent earlier, it could arrive before there
    // is a job to cancel.
    ASSERT_TRUE(silent().WaitForFrames(1, 10000)) << "the job did not reach the panel";
    ::kill(pid_t(sender.processId()), GetParam());
    ASSERT_TRUE(sender.waitForFinished(10000));
    // NormalExit means that the tool caught the signal and ended by itself. A process killed by
    // the signal would be reported as crashed.
    EXPECT_EQ(sender.exitStatus(), QProcess::NormalExit);
    // The shell's convention for a run ended by a signal: 130 for SIGINT (2) and 143 for SIGTERM
    // (15).
    EXPECT_EQ(sender.exitCode(), 128 + GetParam());
    EXPECT_EQ(sender.readAllStandardOutput().toStdString(), "Transfer cancelled!\n");

    // The client's words alone would not prove that the server stopped. The job and its one
    // display must both be marked as cancelled there.
    const QJsonArray jobs = server().Request("GET", "/api/v1/jobs").array();
    ASSERT_EQ(jobs.size(), 1);
    const QJsonObject job = jobs.first().toObject();
    EXPECT_EQ(job.value("state").toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(job.value("displays").toArray().first().toObject().value("result").toString(),
              QStringLiteral("cancelled"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SendServerCancelTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                             // Gives the tests readable endings instead of the index of the
                             // parameter.
                             return std::string(info.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
}  // namespace pavrix
