// pavrix-send's own messages in the second language of the example file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/program_dir.h"
#include "tests/support/shared_state.h"
#include "tools/send/send_messages.h"

namespace pavrix {
namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The settings folder of an installed program, holding the example file.
class SendLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetSharedState();
        ASSERT_TRUE(m_config.isValid());
        // The tool runs from a folder of its own, as installed: a pavrix.ini
        // beside the built program (scripts/run.sh leaves one) would win.
        ASSERT_TRUE(m_program.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"), Program()));
        ASSERT_TRUE(QDir(m_config.path()).mkpath(QStringLiteral("pavrix")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PAVRIX_EXAMPLES "/langSetting.INI"),
                                Folder(QStringLiteral("langSetting.INI"))));
        QFile settings(Folder(QStringLiteral("pavrix.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(
            "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
            "[Communication]\r\nSendMode=TCPIP\r\n[Language]\r\nLanguage=2\r\n");
        settings.close();
        // This process reads the same folder as the tool.
        SetProgramDir(m_config.filePath(QStringLiteral("pavrix")));
        SetSettingsFilePath(Folder(QStringLiteral("pavrix.ini")));
        LanguageOn = true;
    }
    void TearDown() override {
        SetProgramDir(QString());
        testing::ResetSharedState();
    }

    QString Program() const { return m_program.filePath(QStringLiteral("pavrix-send")); }

    QString Folder(const QString& name) const {
        return m_config.filePath(QStringLiteral("pavrix/") + name);
    }

    ToolRun Send(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        process.setProcessEnvironment(environment);
        process.start(Program(), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // The German text of the key, as the example file gives it.
    QString German(const char* key) const {
        return LangRead(QLatin1String(kSendSection), QLatin1String(key), QString());
    }

    QTemporaryDir m_config;
    QTemporaryDir m_program;
};

// Each message keeps the placeholders of its English text, so that no value
// is lost or doubled in German.
TEST_F(SendLanguageTest, TheExampleFileTranslatesEveryMessageOfTheTool) {
    ASSERT_EQ(LanguageFilePath(), Folder(QStringLiteral("langSetting.INI")));
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (const SendMessageRow& row : SendMessageTable()) {
        SCOPED_TRACE(row.key);
        const QString english = QString::fromUtf8(row.english);
        const QString german = German(row.key);
        EXPECT_FALSE(german.isEmpty());
        EXPECT_NE(german, english);
        QStringList want;
        QStringList got;
        for (const auto& match : placeholder.globalMatch(english)) {
            want << match.captured();
        }
        for (const auto& match : placeholder.globalMatch(german)) {
            got << match.captured();
        }
        want.sort();
        got.sort();
        EXPECT_EQ(got, want) << german.toStdString();
    }
}

TEST_F(SendLanguageTest, TheToolSaysItsOwnMessagesInGerman) {
    const std::string tag = "pavrix-send: ";
    const ToolRun unconfigured = Send({"poll", "--id", "12"});
    EXPECT_EQ(unconfigured.status, 2);
    EXPECT_EQ(unconfigured.err, tag + German("notConfigured").arg(12).toStdString() + "\n");

    const ToolRun fleet = Send({"--dry-run", "poll", "--id", "10,12"});
    const std::string count = German("fleetCount").arg(1).arg(2).toStdString() + "\n";
    ASSERT_GE(fleet.err.size(), count.size()) << fleet.err;
    EXPECT_EQ(fleet.err.substr(fleet.err.size() - count.size()), count) << fleet.err;
    EXPECT_NE(fleet.err.find(German("notConfigured").arg(12).toStdString()), std::string::npos)
        << fleet.err;

    // A refused command line comes before the settings are read, in their language too.
    const ToolRun usage = Send({"poll"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err.rfind(tag + German("needsId").arg("poll").toStdString() + "\n\nUsage:", 0),
              0u)
        << usage.err;

    const ToolRun list = Send({"list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err,
              tag + German("settingsRead").arg(Folder(QStringLiteral("pavrix.ini"))).toStdString() +
                  "\n");
}

}  // namespace
}  // namespace pavrix
