// pavrix-send status --json stays JSON whatever bytes the settings put into
// an address: every control character and DEL comes out as an escape that a
// JSON parser reads back as the character.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>

#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

class StatusJsonTest : public testing::ProgramDirTest {};

// The serial device is the address that status prints for the serial line,
// and one that does not exist needs no wire: it names every byte but the line
// end, which no settings line can hold, then the C1 controls in UTF-8.
TEST_F(StatusJsonTest, EveryByteOfAnAddressParsesBack) {
    std::string device = "/nonexistent/a";
    QString expected = QStringLiteral("/nonexistent/a");
    for (int byte = 1; byte <= 255; ++byte) {
        if (byte != '\n') {
            device += char(byte);
        }
        if (byte != '\n' && byte < 0x80) {
            expected += QChar(byte);
        }
    }
    for (int c1 = 0x80; c1 <= 0x9F; ++c1) {
        device += "\xC2";
        device += char(c1);
    }
    device += "z";
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID001=2x080,Tri\r\n[Communication]\r\nSendMode=RS232\r\n"
              "ComPort=1\r\nBaudrate=9600\r\n[Serial Devices]\r\nCOM1=" +
                  device + "\r\n");

    const testing::SendResult run =
        testing::RunSender({"--settings", Path(QStringLiteral("pavrix.ini")), "status", "--json"});

    EXPECT_EQ(run.status, kExitFailed) << run.err;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << ": " << run.out;
    ASSERT_EQ(document.array().size(), 1);
    const QJsonObject display = document.array()[0].toObject();
    EXPECT_EQ(display["state"].toString(), QStringLiteral("port error"));
    const QString address = display["address"].toString();
    // Qt's parser reads an escape that JSON lacks ("\x7F") as plain text, so
    // the text read back is what tells. The bytes above 127 on their own are
    // no UTF-8: only their place is kept.
    EXPECT_TRUE(address.startsWith(expected)) << address.toStdString();
    QString c1Controls;
    for (int c1 = 0x80; c1 <= 0x9F; ++c1) {
        c1Controls += QChar(c1);
    }
    EXPECT_TRUE(address.endsWith(c1Controls + QStringLiteral("z"))) << address.toStdString();
}

}  // namespace
}  // namespace pavrix
