// File names that are not UTF-8 reach their files from the command line, as
// the system holds them: by their bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "pages/message_file.h"
#include "platform/command_line.h"
#include "platform/file_name.h"

namespace pavrix {
namespace {

const std::string kPage2x80 =
    "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>HI ~A\r\n<L02>\r\n";

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

class SendByteNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path().toStdString() + "/";
        ASSERT_EQ(::mkdir(Bytes("site\xFF").c_str(), 0700), 0);
        Write("site\xFF/pavrix.ini",
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
              "[Communication]\r\nSendMode=TCPIP\r\n");
        Write(
            "a\xFF\xFE"
            "b.msg",
            kPage2x80);
    }
    // QTemporaryDir reads names as Qt does and cannot remove these.
    void TearDown() override {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) {
            ::remove(it->c_str());
        }
    }

    std::string Bytes(const std::string& name) {
        m_made.push_back(m_root + name);
        return m_root + name;
    }
    void Write(const std::string& name, const std::string& bytes) {
        const int fd = ::open(Bytes(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
    }
    bool Exists(const std::string& name) {
        struct stat info {};
        return ::stat(Bytes(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // Runs pavrix-send with the arguments as bytes: QProcess would hand them
    // over as Qt reads names, so a shell script holds them instead.
    Ran Send(const std::vector<std::string>& arguments) {
        std::string script =
            "exec '" PAVRIX_BIN_DIR "/pavrix-send' --settings '" + m_root + "site\xFF/pavrix.ini'";
        for (const std::string& argument : arguments) {
            script += " '" + argument + "'";
        }
        Write("run.sh", script + "\n");
        QProcess shell;
        shell.start(QStringLiteral("sh"), {m_dir.filePath(QStringLiteral("run.sh"))});
        EXPECT_TRUE(shell.waitForFinished(30000));
        return {shell.exitCode(), shell.readAllStandardOutput().toStdString(),
                shell.readAllStandardError().toStdString()};
    }

    QTemporaryDir m_dir;
    std::string m_root;
    std::vector<std::string> m_made;
};

TEST_F(SendByteNamesTest, TheToolSendsReadsAndWritesFilesOfAnyBytes) {
    const Ran page = Send({"--dry-run", "page",
                           m_root + "a\xFF\xFE"
                                    "b.msg",
                           "--id", "10"});
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.out, "<ID0A><L01><P001><SA><CA>HI <GA> \\r\\n\n<ID0A><L02><P001> \\r\\n\n");
    // Its bytes are shown as the frames show theirs.
    EXPECT_NE(page.err.find("Reading " + m_root + "a\\xFF\\xFEb.msg\n"), std::string::npos)
        << page.err;

    // The settings in a folder of such a name are read, not taken as absent.
    const Ran list = Send({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("ID010"), std::string::npos) << list.out;
    EXPECT_EQ(list.err, "pavrix-send: settings " + m_root + "site\\xFF/pavrix.ini\n");

    const Ran text = Send({"text", "--id", "10", "--output", m_root + "t\xFE.msg", "HI"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(Exists("t\xFE.msg"));
    const Ran render = Send({"render",
                             m_root + "a\xFF\xFE"
                                      "b.msg",
                             "-o", m_root + "p\xFF.png"});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_TRUE(Exists("p\xFF.png"));
}

// The desktop program's files come from its command line the same way.
TEST_F(SendByteNamesTest, TheProgramsCommandLineNamesTheFileOfTheBytes) {
    std::string name = m_root +
                       "a\xFF\xFE"
                       "b.msg";
    char program[] = "pavrix";
    char* argv[] = {program, name.data(), nullptr};
    const QStringList arguments = CommandLineArguments(2, argv);
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_EQ(FileNameBytes(arguments.front()).toStdString(), name);
    PageMessage page;
    EXPECT_TRUE(ReadMsgFile(arguments.front(), page));
}

}  // namespace
}  // namespace pavrix
