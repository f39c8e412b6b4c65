// What the sign server keeps through a stop and a crash: a job stopped or
// killed while it ran is interrupted and runs again at the next start; a
// queued one waits; none that got a 202 is lost, none runs again once done.
#include <gtest/gtest.h>
#include <signal.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <random>
#include <vector>

#include "tests/server/server_fixture.h"

namespace pavrix::testing {
namespace {

using ServerRestartTest = ServerFixture;

void Pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(ServerRestartTest, AStopSignalInterruptsTheRunningJobWhichRunsAgainAtTheNextStart) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        // The silent display holds the first job in its retries; the second waits.
        const qint64 running = server().Submit({{"kind", "poll"}, {"ids", "4"}});
        const qint64 waiting = server().Submit({
            {"kind", "poll"},
            {"ids", "1"},
        });
        const qint64 behind = server().Submit({{"kind", "clock"}, {"ids", "4"}});
        ASSERT_NE(behind, 0);
        server().WaitForJob(running, [](const QJsonObject& job) {
            return job.value(QStringLiteral("state")) == QStringLiteral("running");
        });
        server().WaitForJobEnd(waiting);
        server().Signal(signal);
        ASSERT_TRUE(server().WaitForExit(5000));
        EXPECT_EQ(server().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server().exitCode(), 0);

        StartServer();
        const QJsonObject again = server().WaitForJobEnd(running);
        EXPECT_EQ(again.value(QStringLiteral("state")), QStringLiteral("failed"));
        EXPECT_EQ(again.value(QStringLiteral("interruptions")), 1);
        EXPECT_EQ(again.value(QStringLiteral("displays")).toArray()[0].toObject().value("attempts"),
                  2);
        // The job that had ended stays as it was; the one behind runs once.
        const QJsonObject ended =
            server().Request("GET", QStringLiteral("/api/v1/jobs/%1").arg(waiting)).object();
        EXPECT_EQ(ended.value(QStringLiteral("state")), QStringLiteral("done"));
        EXPECT_EQ(ended.value(QStringLiteral("displays")).toArray()[0].toObject().value("attempts"),
                  1);
        const QJsonObject later = server().WaitForJobEnd(behind);
        EXPECT_EQ(later.value(QStringLiteral("interruptions")), 0);
        EXPECT_EQ(later.value(QStringLiteral("displays")).toArray()[0].toObject().value("attempts"),
                  1);
    }
}

// Ended jobs are kept --keep-days; what has not ended is kept whatever its age.
TEST_F(ServerRestartTest, EndedJobsArePrunedAfterTheirDaysAtStart) {
    const qint64 ended = server().Submit({{"kind", "poll"}, {"ids", "1"}});
    server().WaitForJobEnd(ended);
    const qint64 running = server().Submit({{"kind", "poll"}, {"ids", "4"}});
    const qint64 queued = server().Submit({{"kind", "poll"}, {"ids", "4"}});
    ASSERT_NE(queued, 0);
    StartServer({"--keep-days", "1"});
    EXPECT_EQ(server().Request("GET", QStringLiteral("/api/v1/jobs/%1").arg(ended)).status, 200);
    server().WaitForJobEnd(queued);
    StartServer({"--keep-days", "0"});
    for (const qint64 id : {ended, running, queued}) {
        EXPECT_EQ(server().Request("GET", QStringLiteral("/api/v1/jobs/%1").arg(id)).status, 404)
            << "job " << id;
    }
    const qint64 later = server().Submit({{"kind", "poll"}, {"ids", "4"}});
    EXPECT_GT(later, queued) << "an ID is never given twice";
}

// SIGKILL at random moments while 50 accepted jobs come and run.
TEST_F(ServerRestartTest, KilledAtRandomItLosesNoAcceptedJobAndRunsNoneTwice) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    constexpr int kJobs = 50;
    std::vector<qint64> accepted;
    int kills = 0;
    while (int(accepted.size()) < kJobs) {
        const int round = std::uniform_int_distribution<int>(1, 8)(random);
        for (int i = 0; i < round && int(accepted.size()) < kJobs; ++i) {
            const int display = std::uniform_int_distribution<int>(1, 3)(random);
            char page[8];
            std::snprintf(page, sizeof page, "%03zu", accepted.size() % 120 + 1);
            const qint64 id = server().Submit({{"kind", "page"},
                                               {"ids", QString::number(display)},
                                               {"file", ExamplePageText()},
                                               {"page", QString::fromLatin1(page)}});
            ASSERT_NE(id, 0) << server().ErrorOutput().toStdString();
            accepted.push_back(id);
        }
        Pause(std::uniform_int_distribution<int>(0, 400)(random));
        server().Signal(SIGKILL);
        ASSERT_TRUE(server().WaitForExit(5000));
        ++kills;
        StartServer();
    }
    int interrupted = 0;
    for (const qint64 id : accepted) {
        const QJsonObject job = server().WaitForJobEnd(id, 30000);
        ASSERT_FALSE(job.isEmpty()) << "job " << id << " is lost";
        EXPECT_EQ(job.value(QStringLiteral("state")), QStringLiteral("done")) << "job " << id;
        const int interruptions = job.value(QStringLiteral("interruptions")).toInt();
        interrupted += interruptions > 0 ? 1 : 0;
        // Each run counts an attempt: a run past its end would count one more.
        const QJsonObject display = job.value(QStringLiteral("displays")).toArray()[0].toObject();
        EXPECT_EQ(display.value(QStringLiteral("attempts")).toInt(), interruptions + 1)
            << "job " << id;
        EXPECT_EQ(display.value(QStringLiteral("result")), QStringLiteral("ok")) << "job " << id;
    }
    RecordProperty("kills", kills);
    RecordProperty("interrupted", interrupted);
}

}  // namespace
}  // namespace pavrix::testing
