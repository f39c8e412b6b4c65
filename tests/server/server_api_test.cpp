// The sign server's HTTP API over loopback: each endpoint and error status,
// refusals that are pavrix-send's own, a page job's outcome per display, and
// cancelling.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <csignal>
#include <set>

#include "tests/server/server_fixture.h"

namespace pavrix::testing {
namespace {

using ServerApiTest = ServerFixture;

// A set makes the comparison independent of order. The list is kept in a variable because both
// iterators must come from the same list.
std::set<QString> KeysOf(const QJsonObject& object) {
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

QByteArray Body(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

// Each row is wrong in one way, and the rows show which check wins. A body of 1048577 blanks is no
// JSON either, yet it gets 413 and not 400. A well-formed poll with the wrong content type, or
// none, gets 415. One bad ID, as in [1, 256], refuses the whole job, and so does a field that the
// kind does not use, such as a page for a poll.
TEST_F(ServerApiTest, ErrorsAreJsonWithTheirStatus) {
    const HttpHeaders json = {{"Content-Type", "application/json"}};
    const struct {
        const char* method;
        const char* path;
        QByteArray body;
        // An empty list here sends no content type and is answered 415. That differs from leaving
        // the argument out, as the tests below do when they post jobs that are accepted.
        HttpHeaders headers;
        int status;
    } cases[] = {
        {"GET", "/api/v1/nowhere", {}, json, 404},
        {"GET", "/", {}, json, 404},
        {"GET", "/api/v1/jobs/999", {}, json, 404},
        {"GET", "/api/v1/jobs/abc", {}, json, 404},
        {"GET", "/api/v1/jobs/1/more", {}, json, 404},
        {"DELETE", "/api/v1/jobs/999", {}, json, 404},
        {"GET", "/api/v1/displays/9", {}, json, 404},
        {"GET", "/api/v1/displays/256", {}, json, 404},
        {"GET", "/api/v1/displays/x", {}, json, 404},
        {"PUT", "/api/v1/jobs", "{}", json, 405},
        {"POST", "/api/v1/displays", "{}", json, 405},
        {"PATCH", "/api/v1/jobs/1", "{}", json, 405},
        {"POST", "/api/v1/jobs", QByteArray(1024 * 1024 + 1, ' '), json, 413},
        {"POST",
         "/api/v1/jobs",
         R"({"kind": "poll", "ids": "1"})",
         {{"Content-Type", "text/plain"}},
         415},
        {"POST", "/api/v1/jobs", R"({"kind": "poll", "ids": "1"})", {}, 415},
        {"POST", "/api/v1/jobs", "{bad", json, 400},
        {"POST", "/api/v1/jobs", "[]", json, 400},
        {"POST", "/api/v1/jobs", R"({"ids": "1"})", json, 400},
        {"POST", "/api/v1/jobs", R"({"kind": "poll"})", json, 400},
        {"POST", "/api/v1/jobs", R"({"kind": "poll", "ids": "3-1"})", json, 400},
        {"POST", "/api/v1/jobs", R"({"kind": "poll", "ids": [1, 256]})", json, 400},
        {"POST", "/api/v1/jobs", R"({"kind": "poll", "ids": "1", "page": "001"})", json, 400},
        {"POST", "/api/v1/jobs", R"({"kind": "page", "ids": "1"})", json, 400},
        {"POST", "/api/v1/jobs", R"({"kind": "page", "ids": "1", "file": 5})", json, 400},
        {"GET", "/api/v1/jobs?state=bogus", {}, json, 400},
        {"GET", "/api/v1/jobs?limit=0", {}, json, 400},
    };
    for (const auto& c : cases) {
        const HttpReply reply =
            server().Request(c.method, QString::fromLatin1(c.path), c.body, c.headers);
        const std::string what = std::string(c.method) + " " + c.path;
        EXPECT_EQ(reply.status, c.status) << what << ": " << reply.body.toStdString();
        EXPECT_EQ(reply.header("Content-Type"), "application/json") << what;
        EXPECT_FALSE(reply.object().value(QStringLiteral("error")).toString().isEmpty())
            << what << ": " << reply.body.toStdString();
        EXPECT_TRUE(reply.header("Access-Control-Allow-Origin").isEmpty()) << what;
        // HTTP requires a 405 to list the methods that the path does take.
        if (c.status == 405) {
            EXPECT_FALSE(reply.header("Allow").isEmpty()) << what;
        }
    }
    // Nothing of it was queued.
    EXPECT_EQ(server().Request("GET", QStringLiteral("/api/v1/jobs")).array(), QJsonArray());
}

// A body of the bound is taken; one that runs past it is answered 413 and the
// connection dropped before all of it has come.
TEST_F(ServerApiTest, ABodyPastTheBoundIsRefusedBeforeItIsAllSent) {
    QByteArray whole = R"({"kind": "poll", "ids": "1"})";
    // JSON allows blanks after the value, so the 28 bytes of the job are padded with 1048548
    // blanks to exactly 1048576 bytes, the largest body that is taken.
    whole.append(QByteArray(1024 * 1024 - whole.size(), ' '));
    EXPECT_EQ(server().Request("POST", QStringLiteral("/api/v1/jobs"), whole).status, 202);

    // A bare socket, so that the test decides how much of the body is sent and can read the answer
    // while it is still writing.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server().port());
    ASSERT_TRUE(client.waitForConnected(5000));
    // Announces 100 MiB, of which the loop below sends at most 64 chunks of 64 KiB, 4 MiB in all.
    // An answer can therefore only come from a server that does not wait for the whole body.
    client.write(
        "POST /api/v1/jobs HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nContent-Length: 104857600\r\n\r\n");
    const QByteArray chunk(64 * 1024, ' ');
    QByteArray answer;
    // Ends early once the server has closed the connection, which is the expected course.
    for (int sent = 0; sent < 64 && client.state() == QAbstractSocket::ConnectedState; ++sent) {
        client.write(chunk);
        client.waitForBytesWritten(5000);
        // The answer may arrive between two chunks, so it is collected here as well as after the
        // loop.
        answer += client.readAll();
    }
    while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(5000)) {
        answer += client.readAll();
    }
    // Bytes that came together with the close are still in the buffer after the socket has left
    // the connected state.
    answer += client.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(200).toStdString();
    EXPECT_NE(client.state(), QAbstractSocket::ConnectedState);
}

// What pavrix-send refuses, the server refuses with the same message, and
// queues nothing.
TEST_F(ServerApiTest, RefusesWhatPavrixSendRefusesWithItsMessage) {
    const QString page = ExamplePageText();
    const QString pageFile = WriteFile(QStringLiteral("page.msg"), page);
    const QString junkFile = WriteFile(QStringLiteral("junk.msg"), QStringLiteral("junk"));
    const QString schedule = ExampleScheduleText();
    // Lies beside plan.sch so that pavrix-send finds the message the schedule names. The schedule
    // row is then refused for its letter K and not for a missing file, as is the server's, which
    // gets the same page through intro.
    WriteFile(QStringLiteral("intro.msg"), page);
    const QString scheduleFile = WriteFile(QStringLiteral("plan.sch"), schedule);
    const QJsonObject intro{{QStringLiteral("intro.msg"), page}};
    // Each row states one request twice: as JSON with the file's text inside and as a command line
    // with its path. The first asks the server for displays 1 and 9 but pavrix-send for 9 alone:
    // the unknown display decides the message, and the known one does not save the job.
    const struct {
        QJsonObject job;
        QStringList sender;  // the same request to pavrix-send
    } cases[] = {
        {{{"kind", "poll"}, {"ids", "1,9"}}, {"poll", "--id", "9"}},
        {{{"kind", "page"}, {"ids", "1"}, {"file", page}, {"page", "500"}},
         {"page", pageFile, "--id", "1", "--page", "500"}},
        {{{"kind", "page"}, {"ids", "2"}, {"file", page}, {"page", "0"}},
         {"page", pageFile, "--id", "2", "--page", "0"}},
        {{{"kind", "page"}, {"ids", "1"}, {"file", "junk"}}, {"page", junkFile, "--id", "1"}},
        {{{"kind", "schedule"},
          {"ids", "1"},
          {"file", schedule},
          {"letter", "K"},
          {"messages", intro}},
         {"schedule", scheduleFile, "--id", "1", "--letter", "K"}},
    };
    for (const auto& c : cases) {
        const HttpReply reply =
            server().Request("POST", QStringLiteral("/api/v1/jobs"), Body(c.job));
        const std::string error =
            reply.object().value(QStringLiteral("error")).toString().toStdString();
        const SendResult sent = Send(c.sender);
        const std::string what = c.sender.join(' ').toStdString();
        EXPECT_EQ(reply.status, 400) << what << ": " << reply.body.toStdString();
        EXPECT_EQ(sent.status, 2) << what << ": " << sent.out << sent.err;
        // An empty error would be found in any output, so the search below would prove nothing
        // without this check.
        ASSERT_FALSE(error.empty()) << what;
        // A search and not an equality, because pavrix-send puts its own text around the reason.
        EXPECT_NE((sent.out + sent.err).find(error), std::string::npos)
            << what << ": server \"" << error << "\", pavrix-send: " << sent.out << sent.err;
    }
    EXPECT_EQ(server().Request("GET", QStringLiteral("/api/v1/jobs")).array(), QJsonArray());
    // Neither program may have sent a frame: a refusal comes before the first contact with a
    // display.
    EXPECT_TRUE(answering().FrameLines().isEmpty());
}

TEST_F(ServerApiTest, APageJobTellsEachDisplaysOutcomeAndTheDisplaysTheirLastJob) {
    const HttpReply accepted = server().Request(
        "POST", QStringLiteral("/api/v1/jobs"),
        Body({{"kind", "page"}, {"ids", "1-3"}, {"file", ExamplePageText()}, {"page", "007"}}));
    ASSERT_EQ(accepted.status, 202) << accepted.body.toStdString();
    const qint64 id = accepted.object().value(QStringLiteral("id")).toInteger();
    const QString url = QStringLiteral("/api/v1/jobs/%1").arg(id);
    // The whole object is compared, so an added member would fail here. The job is reported as
    // queued even if it starts right away.
    EXPECT_EQ(accepted.object(), (QJsonObject{{"id", id}, {"state", "queued"}, {"url", url}}));
    EXPECT_EQ(accepted.header("Location"), url.toUtf8());

    const QJsonObject job = server().WaitForJobEnd(id);
    EXPECT_EQ(job.value(QStringLiteral("state")), QStringLiteral("done"));
    EXPECT_EQ(job.value(QStringLiteral("page")), QStringLiteral("007"));
    EXPECT_EQ(job.value(QStringLiteral("interruptions")), 0);
    const QJsonArray displays = job.value(QStringLiteral("displays")).toArray();
    ASSERT_EQ(displays.size(), 3);
    // Sent after the job has ended, so the two do not compete for display 1. Its output is the
    // reference for the messages in the loop below.
    const SendResult direct = Send({"page", WriteFile(QStringLiteral("p.msg"), ExamplePageText()),
                                    "--id", "1", "--page", "007"});
    for (int i = 0; i < 3; ++i) {
        const QJsonObject display = displays[i].toObject();
        // Exact keys: a member that is added or dropped changes what clients see and must be
        // changed here on purpose.
        EXPECT_EQ(KeysOf(display),
                  (std::set<QString>{"id", "result", "seconds", "message", "detail", "attempts"}));
        // The displays come in the order of the IDs, 1 to 3, so index and ID differ by one.
        EXPECT_EQ(display.value(QStringLiteral("id")), i + 1);
        EXPECT_EQ(display.value(QStringLiteral("result")), QStringLiteral("ok"));
        EXPECT_EQ(display.value(QStringLiteral("attempts")), 1);
        EXPECT_GT(display.value(QStringLiteral("seconds")).toDouble(), 0);
        // The message that pavrix-send prints for the same page.
        EXPECT_EQ(display.value(QStringLiteral("message")).toString().toStdString() + "\n",
                  direct.out);
    }
    // Each panel got the page, once per display.
    const QStringList summaries = answering().FrameLines().filter(QStringLiteral("page 7"));
    // At least three, one for each display of the job; the direct send above went to display 1
    // with the same page and adds to the count. Page "007" shows in these lines as "page 7".
    EXPECT_GE(summaries.size(), 3);

    const HttpReply one = server().Request("GET", QStringLiteral("/api/v1/displays/2"));
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(one.object().value(QStringLiteral("last_job")), id);
    const QDateTime answered = QDateTime::fromString(
        one.object().value(QStringLiteral("last_answer")).toString(), Qt::ISODateWithMs);
    EXPECT_TRUE(answered.isValid()) << one.body.toStdString();
    // Display 4 was not part of the job, so its last job is null and not zero or absent.
    const QJsonObject silentDisplay =
        server().Request("GET", QStringLiteral("/api/v1/displays/4")).object();
    EXPECT_EQ(silentDisplay.value(QStringLiteral("last_job")), QJsonValue(QJsonValue::Null));

    // The filter and the limit together must give the one job that was run, while the filter for
    // queued jobs below gives none.
    const QJsonArray done =
        server().Request("GET", QStringLiteral("/api/v1/jobs?state=done&limit=1")).array();
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].toObject().value(QStringLiteral("id")), id);
    EXPECT_EQ(server().Request("GET", QStringLiteral("/api/v1/jobs?state=queued")).array(),
              QJsonArray());
}

// A schedule comes with its message files by the names it uses; the panel
// gets them as pavrix-send sends them from files of those names.
TEST_F(ServerApiTest, AScheduleJobSendsItsMessageFilesByTheirNames) {
    const QString page = ExamplePageText();
    const QJsonObject messages{{QStringLiteral("intro.msg"), page}};
    const qint64 id = server().Submit({{"kind", "schedule"},
                                       {"ids", "2"},
                                       {"file", ExampleScheduleText()},
                                       {"letter", "C"},
                                       {"messages", messages}});
    // An ID of 0 means that the server did not accept the job.
    ASSERT_NE(id, 0) << server().ErrorOutput().toStdString();
    const QJsonObject job = server().WaitForJobEnd(id);
    EXPECT_EQ(job.value(QStringLiteral("state")), QStringLiteral("done"))
        << QJsonDocument(job).toJson().toStdString();
    EXPECT_EQ(job.value(QStringLiteral("letter")), QStringLiteral("C"));
    QStringList served;
    for (const QString& line : answering().FrameLines()) {
        // Takes what stands between the first and the second quotation mark of the line, so that x
        // "abc" y gives abc. The rest of the line is left out of the comparison.
        served << line.section(QLatin1Char('"'), 1, 1);
    }

    // The same from files, where the schedule names intro.msg beside the sender.
    ServerFixture::WriteFile(QStringLiteral("intro.msg"), page);
    const QString schedule =
        ServerFixture::WriteFile(QStringLiteral("plan.sch"), ExampleScheduleText());
    // Started by hand because the schedule names intro.msg without a folder, so the sender has to
    // run in the folder where that file lies.
    QProcess sender;
    sender.setWorkingDirectory(m_dir.path());
    sender.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
                 {"--settings", settingsPath(), "--tick-ms", QString::number(kWireTickMs),
                  "schedule", schedule, "--id", "3", "--letter", "C"});
    ASSERT_TRUE(sender.waitForFinished(30000));
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
    // The fleet's lines add up over the whole test. The direct send should bring as many frames as
    // the job did, so the wait is for twice that number: the sender can end before the fleet has
    // logged its last frame.
    answering().WaitForFrames(int(served.size()) * 2, 5000);
    QStringList direct;
    for (const QString& line : answering().FrameLines()) {
        // The direct send goes to display 3 and the job went to display 2, so the ID tag is made
        // equal before the two are compared.
        direct << line.section(QLatin1Char('"'), 1, 1)
                      .replace(QLatin1String("<ID03>"), QLatin1String("<ID02>"));
    }
    // The job's frames came first; skipping as many lines as it had leaves those of the direct
    // send.
    direct = direct.mid(served.size());
    EXPECT_EQ(served.join('\n').toStdString(), direct.join('\n').toStdString());
    // Two empty lists would be equal too, so the comparison counts only if something was sent.
    EXPECT_FALSE(served.isEmpty());

    // A name the schedule uses must come with it.
    const HttpReply lacking =
        server().Request("POST", QStringLiteral("/api/v1/jobs"),
                         Body({{"kind", "schedule"},
                               {"ids", "2"},
                               {"file", ExampleScheduleText()},
                               {"messages", QJsonObject{{QStringLiteral("other.msg"), page}}}}));
    EXPECT_EQ(lacking.status, 400);
    // The job did bring a message file, but under another name. The error has to name the one that
    // is lacking.
    EXPECT_TRUE(lacking.object().value(QStringLiteral("error")).toString().contains("intro.msg"));
}

// Text becomes each display's page as pavrix-send text makes it; lines that
// make no page are refused with pavrix-send's reason.
TEST_F(ServerApiTest, ATextJobSendsThePageThatPavrixSendTextMakes) {
    const QJsonArray lines{QStringLiteral("{green}Now serving"),
                           QStringLiteral("{right}{normal-bold}042")};
    const qint64 id =
        server().Submit({{"kind", "text"}, {"ids", "2"}, {"lines", lines}, {"page", "004"}});
    ASSERT_NE(id, 0) << server().ErrorOutput().toStdString();
    EXPECT_EQ(server().WaitForJobEnd(id).value(QStringLiteral("state")), QStringLiteral("done"));
    // The job's end does not mean that the fleet has logged its frames yet, so the lines are read
    // only after this wait.
    answering().WaitForFrames(2, 5000);
    const QStringList served = answering().FrameLines();

    const SendResult direct = Send(
        {"text", "--id", "3", "--page", "004", "{green}Now serving", "{right}{normal-bold}042"});
    EXPECT_EQ(direct.status, 0) << direct.err;
    answering().WaitForFrames(int(served.size()) * 2, 5000);
    QStringList sent = answering().FrameLines().mid(served.size());
    // Whole lines are compared here, not only their quoted part, so apart from the display's ID
    // tag nothing may differ.
    sent.replaceInStrings(QStringLiteral("<ID03>"), QStringLiteral("<ID02>"));
    EXPECT_EQ(served.join('\n').toStdString(), sent.join('\n').toStdString());
    EXPECT_FALSE(served.isEmpty());

    // One display's reason, or each one's of several, as pavrix-send tells them.
    const QString tooLong(200, QLatin1Char('W'));
    // The same line is tried for one display and for two, as the server's error then holds one
    // reason or several.
    for (const char* ids : {"2", "1-2"}) {
        const HttpReply refused = server().Request(
            "POST", QStringLiteral("/api/v1/jobs"),
            Body({{"kind", "text"}, {"ids", ids}, {"lines", QJsonArray{tooLong}}}));
        EXPECT_EQ(refused.status, 400) << ids;
        const SendResult told = Send({"text", "--id", ids, tooLong});
        EXPECT_EQ(told.status, 2) << ids;
        QString reasons = refused.object().value(QStringLiteral("error")).toString();
        ASSERT_FALSE(reasons.isEmpty()) << ids;
        // The server separates the reasons with line breaks, while pavrix-send starts each line
        // with its name. A reply of "a", a line break and "b" thus becomes two lines that each
        // begin with "pavrix-send: ", and together they must equal the error output exactly.
        reasons.replace(QLatin1Char('\n'), QLatin1String("\npavrix-send: "));
        EXPECT_EQ("pavrix-send: " + reasons.toStdString() + "\n", told.err) << ids;
    }
}

// The pages of text are made in the state folder: a server whose system
// temporary folder cannot be used still sends them.
TEST_F(ServerApiTest, ATextJobMakesItsPageInTheStateFolder) {
    // A null value means that the variable was not set at all, which is not the same as set but
    // empty. The restoring line below tells the two apart.
    const QByteArray before = qgetenv("TMPDIR");
    // A file where the temporary folder should be.
    qputenv("TMPDIR", QFile::encodeName(settingsPath()));
    // A new server is needed because a process takes its environment when it starts; the one
    // already running would not see the change.
    StartServer();
    const qint64 id = server().Submit(
        {{"kind", "text"}, {"ids", "2"}, {"lines", QJsonArray{QStringLiteral("NOW")}}});
    // Restored before the first ASSERT, since a failed one leaves the function and would pass the
    // broken folder on to later tests. The server keeps the value it was started with.
    before.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", before);
    ASSERT_NE(id, 0) << server().ErrorOutput().toStdString();
    EXPECT_EQ(server().WaitForJobEnd(id).value(QStringLiteral("state")), QStringLiteral("done"));
}

// SIGHUP reads the settings again: a display configured since is there.
TEST_F(ServerApiTest, SighupReadsTheSettingsAgain) {
    // Shows that display 7 is unknown before the change, so the 200 at the end can only come from
    // the settings read again.
    EXPECT_EQ(server().Request("GET", QStringLiteral("/api/v1/displays/7")).status, 404);
    QFile file(settingsPath());
    // Appending keeps the displays already there, and the new line falls into the last section of
    // the file.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("ID007=2x080,Tri,127.0.0.1:1\r\n");
    // Closed before the signal, because the line may still be in the buffer until then and the
    // server would read the old settings.
    file.close();
    server().Signal(SIGHUP);
    // The signal is handled at some later moment. The line in the error output tells when the new
    // settings are in use, and asking sooner could still give 404.
    EXPECT_TRUE(AskUntil(
        [&] { return server().ErrorOutput().contains(QLatin1String("settings read again")); }));
    EXPECT_EQ(server().Request("GET", QStringLiteral("/api/v1/displays/7")).status, 200);
}

// The displays carry pavrix-send status --json's keys and what the server learnt.
TEST_F(ServerApiTest, DisplaysHaveTheKeysOfStatusJson) {
    const SendResult status = Send({"status", "--json", "--id", "1"});
    const QJsonArray polled =
        QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).array();
    ASSERT_EQ(polled.size(), 1) << status.out << status.err;
    // The expected keys come from pavrix-send itself, so a key added to its output but not to the
    // server's fails here without a change to this test.
    std::set<QString> keys = KeysOf(polled[0].toObject());
    keys.insert({QStringLiteral("last_answer"), QStringLiteral("last_job")});

    const HttpReply reply = server().Request("GET", QStringLiteral("/api/v1/displays"));
    ASSERT_EQ(reply.status, 200);
    const QJsonArray displays = reply.array();
    ASSERT_EQ(displays.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject display = displays[i].toObject();
        EXPECT_EQ(KeysOf(display), keys);
        EXPECT_EQ(display.value(QStringLiteral("id")), i + 1);
        // The first three displays belong to the answering fleet and the fourth to the silent one,
        // each with addresses of its own.
        const FleetProcess& fleet = i < 3 ? *m_answering : *m_silent;
        EXPECT_EQ(display.value(QStringLiteral("address")), fleet.address(i + 1));
        EXPECT_EQ(display.value(QStringLiteral("link")), QStringLiteral("tcp"));
        EXPECT_EQ(display.value(QStringLiteral("color")), polled[0].toObject().value("color"));
    }
    // Before any poll of its own the server knows nothing of them.
    EXPECT_EQ(displays[0].toObject().value(QStringLiteral("state")), QJsonValue(QJsonValue::Null));
}

// The server's own polls tell which displays answer.
TEST_F(ServerApiTest, ItsPollsFillTheDisplaysState) {
    // The interval is far longer than the test, so what is seen comes from the first round of
    // polls after the start.
    StartServer({"--poll-every", "3600"});
    QJsonObject display;
    // The silent display is awaited because its state is known only after its attempts have run
    // out. The result of the wait is not looked at: if time runs out, display holds the last reply
    // and the checks below fail on it.
    AskUntil([&] {
        display = server().Request("GET", QStringLiteral("/api/v1/displays/4")).object();
        return display.value(QStringLiteral("state")).isString();
    });
    EXPECT_EQ(display.value(QStringLiteral("state")), QStringLiteral("no answer"));
    EXPECT_EQ(display.value(QStringLiteral("last_answer")), QJsonValue(QJsonValue::Null));
    const QJsonObject answered =
        server().Request("GET", QStringLiteral("/api/v1/displays/1")).object();
    EXPECT_EQ(answered.value(QStringLiteral("state")), QStringLiteral("online"));
    EXPECT_TRUE(answered.value(QStringLiteral("rtt_ms")).isDouble());
    EXPECT_TRUE(answered.value(QStringLiteral("last_answer")).isString());
    // A poll is no job.
    EXPECT_EQ(server().Request("GET", QStringLiteral("/api/v1/jobs")).array(), QJsonArray());
}

TEST_F(ServerApiTest, CancelKeepsAQueuedJobFromRunningAndStopsARunningOne) {
    // The silent display holds the first job in its retries; the second waits behind it.
    const qint64 running = server().Submit({{"kind", "poll"}, {"ids", "4"}});
    // Both jobs go to display 4, and it is this shared display that makes the second wait.
    const qint64 queued = server().Submit(
        {{"kind", "page"}, {"ids", "4"}, {"file", ExamplePageText()}, {"page", "009"}});
    ASSERT_NE(running, 0);
    ASSERT_NE(queued, 0);

    // The waiting job is cancelled first. If the running one were stopped before it, the display
    // would be free and the page could start.
    const HttpReply cancelled =
        server().Request("DELETE", QStringLiteral("/api/v1/jobs/%1").arg(queued));
    ASSERT_EQ(cancelled.status, 200) << cancelled.body.toStdString();
    EXPECT_EQ(cancelled.object().value(QStringLiteral("state")), QStringLiteral("cancelled"));
    const QJsonObject never =
        cancelled.object().value(QStringLiteral("displays")).toArray()[0].toObject();
    EXPECT_EQ(never.value(QStringLiteral("result")), QStringLiteral("cancelled"));
    // No attempt at all, which tells a job that never ran from one that was stopped on its way.
    EXPECT_EQ(never.value(QStringLiteral("attempts")), 0);

    ASSERT_EQ(server().Request("DELETE", QStringLiteral("/api/v1/jobs/%1").arg(running)).status,
              200);
    // The 200 only says that the request to stop was taken. The job may still need a moment to
    // end, so its result is read after the wait.
    const QJsonObject stopped = server().WaitForJobEnd(running);
    EXPECT_EQ(stopped.value(QStringLiteral("state")), QStringLiteral("cancelled"));
    EXPECT_EQ(stopped.value(QStringLiteral("displays")).toArray()[0].toObject().value("result"),
              QStringLiteral("cancelled"));
    // An ended job stays as it ended.
    EXPECT_EQ(server().Request("DELETE", QStringLiteral("/api/v1/jobs/%1").arg(running)).status,
              409);
    // A later job to the display runs: nothing of the cancelled page reached it.
    const qint64 after = server().Submit({{"kind", "poll"}, {"ids", "4"}});
    // Waiting for this poll gives a wrongly sent page time to reach the display before its frames
    // are searched. The page "009" would show there as "page 9".
    server().WaitForJobEnd(after);
    EXPECT_TRUE(silent().FrameLines().filter(QStringLiteral("page 9")).isEmpty());
}

}  // namespace
}  // namespace pavrix::testing
