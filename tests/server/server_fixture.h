// A sign server over loopback beside virtual panels: displays 1 to 3 answer,
// display 4 never does; the settings file and the state folder are the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "tests/support/panel_process.h"
#include "tests/support/server_process.h"
#include "tests/support/wired_panel.h"

namespace pavrix::testing {

// The example page, 2 rows of 80 columns, as the client sends it.
inline QString ExamplePageText() {
    // A file that cannot be opened gives a null string and no error here. Latin-1 turns each byte
    // into one character, so the text has the file's bytes unchanged.
    QFile file(QStringLiteral(PAVRIX_EXAMPLES "/now-serving.MSG"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// A schedule of one entry that names its message file "intro.msg".
inline QString ExampleScheduleText() {
    return QStringLiteral(
        "*** Pavrix Schedule File ***\r\nWeek=0\r\nHour = 7\r\nMin = 5\r\nRow =2\r\nCol =80\r\n"
        "No of Sequence = 1\r\nintro.msg\r\n5\r\nFlip\r\n");
}

class ServerFixture : public ::testing::Test {
protected:
    // The panels start first because their addresses go into the settings file, and the server
    // last because it is given that file.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_answering = std::make_unique<FleetProcess>(3);
        ASSERT_TRUE(m_answering->ready()) << m_answering->panel().ErrorOutput().toStdString();
        // One silent panel numbered from 4, so address() below takes the display's own number in
        // both fleets.
        m_silent = std::make_unique<FleetProcess>(1, QStringList{"--silent"}, 4);
        ASSERT_TRUE(m_silent->ready()) << m_silent->panel().ErrorOutput().toStdString();
        std::string ini = "[Communication]\r\nSendMode=TCPIP\r\n[Dimension Config]\r\n";
        for (int id = 1; id <= 4; ++id) {
            const FleetProcess& fleet = id <= 3 ? *m_answering : *m_silent;
            // The fixed two zeros fit one-digit numbers only: 4 gives ID004, while 10 would give
            // ID0010.
            ini += "ID00" + std::to_string(id) + "=2x080,Tri," + fleet.address(id).toStdString() +
                   "\r\n";
        }
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini.data(), qint64(ini.size()));
        // Closing flushes the text to disk before the server starts.
        file.close();
        StartServer();
    }

    // Also restarts the server in the middle of a test, on the same settings and state folder. The
    // old one is destroyed first, since make_unique alone would build the new one while the old
    // still existed. References taken from server() before the call dangle after it.
    void StartServer(const QStringList& extra = {}) {
        m_server.reset();
        m_server = std::make_unique<ServerProcess>(QStringList{"--settings", settingsPath(),
                                                               "--state", statePath(), "--tick-ms",
                                                               QString::number(kWireTickMs)} +
                                                   extra);
        ASSERT_TRUE(m_server->ready()) << m_server->ErrorOutput().toStdString();
    }

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("pavrix.ini")); }
    QString statePath() const { return m_dir.filePath(QStringLiteral("state")); }
    ServerProcess& server() { return *m_server; }
    PanelProcess& answering() { return m_answering->panel(); }
    PanelProcess& silent() { return m_silent->panel(); }

    // pavrix-send on the test's settings, as a script runs it.
    SendResult Send(const QStringList& arguments) {
        return RunSender(
            QStringList{"--settings", settingsPath(), "--tick-ms", QString::number(kWireTickMs)} +
            arguments);
    }

    QString WriteFile(const QString& name, const QString& text) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.toLatin1());
        }
        // The file object closes as the function returns, so the caller finds the text on disk.
        return path;
    }

    // Members are destroyed in reverse order: the server goes first, then the panels, and the
    // folder last.
    QTemporaryDir m_dir;
    std::unique_ptr<FleetProcess> m_answering;
    std::unique_ptr<FleetProcess> m_silent;
    std::unique_ptr<ServerProcess> m_server;
};

}  // namespace pavrix::testing
