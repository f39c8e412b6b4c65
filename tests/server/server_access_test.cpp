// Who may talk to the sign server: beyond loopback only with a token from a
// file that only its owner reads, then every request carries it; CORS headers
// only for the origin named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "tests/support/server_process.h"

namespace pavrix::testing {
namespace {

// Gives each test a folder of its own with a settings file, a state folder and token files. The
// servers are locals of the test bodies, so they are gone before the fixture removes the folder.
class ServerAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile settings(m_dir.filePath(QStringLiteral("pavrix.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // No display is configured, as these tests are only about access; the list of displays
        // still answers 200. The file is flushed and closed when SetUp returns, before a test
        // starts a server on it.
        settings.write("[Communication]\r\nSendMode=TCPIP\r\n");
    }

    // Uses EXPECT and not ASSERT, since gtest's fatal checks cannot be used in a function that
    // returns a value.
    QString TokenFile(const QByteArray& token, mode_t mode) {
        // The counter gives each call a new name, so one table can hold several token files with
        // different modes at once.
        const QString path = m_dir.filePath(QStringLiteral("token%1").arg(++m_tokens));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(token);
        file.close();
        // The mode is set after the file is made because the process's umask would otherwise take
        // bits away. The 0644 and 0640 cases depend on exact bits.
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }

    QStringList Arguments(const QStringList& extra) const {
        return QStringList{"--settings", m_dir.filePath(QStringLiteral("pavrix.ini")), "--state",
                           m_dir.filePath(QStringLiteral("state"))} +
               extra;
    }

    QTemporaryDir m_dir;
    int m_tokens = 0;
};

TEST_F(ServerAccessTest, AWrongCommandLineEndsWithStatusTwo) {
    const struct {
        QStringList arguments;
        // Only a part of the error output, so the text around it is free to change.
        const char* reason;
    } cases[] = {
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--parallel", "0"}, "--parallel takes"},
        {{"--poll-every", "-1"}, "--poll-every takes"},
        {{"--keep-days", "x"}, "--keep-days takes"},
        {{"--listen", "nowhere"}, "--listen takes ADDRESS:PORT"},
        {{"--listen", "127.0.0.1:70000"}, "--listen takes ADDRESS:PORT"},
        {{"serve"}, "unexpected argument"},
    };
    for (const auto& c : cases) {
        ServerProcess server(Arguments(c.arguments));
        const std::string what = c.arguments.join(' ').toStdString();
        // The exit code means something only once the process has ended, so a server that keeps
        // running stops the test here.
        ASSERT_TRUE(server.WaitForExit(10000)) << what;
        EXPECT_EQ(server.exitCode(), 2) << what;
        EXPECT_TRUE(server.ErrorOutput().contains(QLatin1String(c.reason)))
            << what << ": " << server.ErrorOutput().toStdString();
    }
    // Runs without settings or state, and shows that status 2 is not simply what every early exit
    // gives.
    ServerProcess version({"--version"});
    ASSERT_TRUE(version.WaitForExit(10000));
    EXPECT_EQ(version.exitCode(), 0);
}

// The first four rows listen on all interfaces: without a token file, with one that others or the
// group can read, and with one that is absent. The last names no address, so an empty token is
// refused even without a wider address being asked for.
TEST_F(ServerAccessTest, BeyondLoopbackItRefusesToStartWithoutAPrivateToken) {
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{"--listen", "0.0.0.0:0"}, "needs --token-file"},
        {{"--listen", "0.0.0.0:0", "--token-file", TokenFile("s3cret", 0644)}, "mode 0600"},
        {{"--listen", "0.0.0.0:0", "--token-file", TokenFile("s3cret", 0640)}, "mode 0600"},
        {{"--listen", "0.0.0.0:0", "--token-file", m_dir.filePath("absent")}, "cannot be read"},
        {{"--token-file", TokenFile("", 0600)}, "must hold one line"},
    };
    for (const auto& c : cases) {
        ServerProcess server(Arguments(c.arguments));
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_FALSE(server.ready()) << what;
        ASSERT_TRUE(server.WaitForExit(10000)) << what;
        // A crash also ends the process, and Qt's exit code is not valid after one, so a normal
        // exit is checked first.
        EXPECT_EQ(server.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(server.exitCode(), 2) << what;
        EXPECT_TRUE(server.ErrorOutput().contains(QLatin1String(c.reason)))
            << what << ": " << server.ErrorOutput().toStdString();
        // The reason for a refusal must not print the token that was read.
        EXPECT_FALSE(server.ErrorOutput().contains(QLatin1String("s3cret"))) << what;
    }
}

TEST_F(ServerAccessTest, WithATokenEveryRequestMustCarryIt) {
    const QByteArray token = "k7Rq-91fz-Lw0e";
    // The file ends with a newline while the accepted header below has none, so the line end is
    // not part of the token.
    ServerProcess server(
        Arguments({"--listen", "0.0.0.0:0", "--token-file", TokenFile(token + "\n", 0600)}));
    ASSERT_TRUE(server.ready()) << server.ErrorOutput().toStdString();
    // The refused rows differ from the right header by one thing each: no header, no token, one
    // character short, one too many, the case of the last letter, another scheme. A comparison by
    // prefix or without regard to case would let one of them through.
    const struct {
        HttpHeaders headers;
        int status;
    } cases[] = {
        {{}, 401},
        {{{"Authorization", "Bearer"}}, 401},
        {{{"Authorization", "Bearer k7Rq-91fz-Lw0"}}, 401},
        {{{"Authorization", "Bearer k7Rq-91fz-Lw0e-"}}, 401},
        {{{"Authorization", "Bearer k7Rq-91fz-Lw0E"}}, 401},
        {{{"Authorization", "Basic k7Rq-91fz-Lw0e"}}, 401},
        {{{"Authorization", "Bearer " + token}}, 200},
    };
    for (const auto& c : cases) {
        const HttpReply reply =
            HttpRequest(server.port(), "GET", QStringLiteral("/api/v1/displays"), {}, c.headers);
        // The first row has no header to name, and indexing its empty list would fail.
        const std::string what =
            c.headers.isEmpty() ? std::string("no header") : c.headers[0].second.toStdString();
        EXPECT_EQ(reply.status, c.status) << what;
        if (c.status == 401) {
            // HTTP requires a 401 to name the scheme that the client should use.
            EXPECT_EQ(reply.header("WWW-Authenticate"), "Bearer") << what;
            EXPECT_FALSE(reply.object().value(QStringLiteral("error")).toString().isEmpty());
        }
    }
    // A path that is not there tells nothing before the token.
    EXPECT_EQ(HttpRequest(server.port(), "GET", QStringLiteral("/api/v1/nowhere"), {}, {}).status,
              401);
    EXPECT_FALSE(server.ErrorOutput().contains(QLatin1String(token)));
}

// Connections past the bound are closed at once; one that ends makes room.
TEST_F(ServerAccessTest, ConnectionsPastTheBoundAreClosedAtOnce) {
    ServerProcess server(Arguments({}));
    ASSERT_TRUE(server.ready()) << server.ErrorOutput().toStdString();
    // Must equal the server's own bound. With a higher bound in the server, the extra socket below
    // would stay open and the test would fail.
    constexpr int kBound = 256;
    // The vector keeps the sockets open until the test ends. Pointers are needed because a
    // QTcpSocket can be neither copied nor moved.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < kBound; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(held.back()->waitForConnected(5000)) << i;
    }
    QTcpSocket past;
    past.connectToHost(QHostAddress::LocalHost, server.port());
    // The connection itself still succeeds, since the system completes it before the server can
    // close it.
    ASSERT_TRUE(past.waitForConnected(5000));
    // The server may have closed it already, and waitForDisconnected returns false on a socket
    // that is not connected, so the state is looked at first.
    EXPECT_TRUE(past.state() == QAbstractSocket::UnconnectedState ||
                past.waitForDisconnected(5000));

    // The server learns of the closed connection some time later, so the request is repeated until
    // one gets through.
    held.front()->disconnectFromHost();
    EXPECT_TRUE(AskUntil([&] {
        return HttpRequest(server.port(), "GET", QStringLiteral("/api/v1/displays")).status == 200;
    }));
}

TEST_F(ServerAccessTest, CorsHeadersOnlyForTheNamedOrigin) {
    ServerProcess server(Arguments({"--allow-origin", "http://board.example"}));
    ASSERT_TRUE(server.ready()) << server.ErrorOutput().toStdString();
    const HttpReply get = server.Request("GET", QStringLiteral("/api/v1/displays"));
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.header("Access-Control-Allow-Origin"), "http://board.example");
    // The question a browser asks before it posts JSON from another origin: it needs the origin
    // and the method POST allowed before it sends the job itself.
    const HttpReply preflight = server.Request("OPTIONS", QStringLiteral("/api/v1/jobs"), {},
                                               {{"Origin", "http://board.example"}});
    EXPECT_EQ(preflight.status, 204);
    EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), "http://board.example");
    EXPECT_TRUE(preflight.header("Access-Control-Allow-Methods").contains("POST"));
}

}  // namespace
}  // namespace pavrix::testing
