#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <string>

#include "platform/file_name.h"

namespace pavrix {
namespace {

// Every name goes back to the bytes it came from; UTF-8 reads as its text,
// anything else keeps its bytes apart from the text.
TEST(FileNameTest, EveryNameGoesBackToItsBytes) {
    const struct {
        std::string bytes;
        QString name;  // empty: not the plain UTF-8 reading
    } cases[] = {
        {"plain.msg", QStringLiteral("plain.msg")},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.msg",
         QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.msg")},
        {"a\xFF\xFE"
         "b.msg",
         {}},
        {"\xC0\xAF", {}},              // an overlong "/"
        {"\xED\xA0\x80x", {}},         // a surrogate in UTF-8
        {"\xF4\x90\x80\x80", {}},      // past U+10FFFF
        {"end\xE2\x82", {}},           // cut short
        {"\xE9\xF0\x9F\x98\x80", {}},  // a Windows-1252 byte before a pair
        {"", QString()},
    };
    for (const auto& c : cases) {
        const QString name = FileNameFromBytes(c.bytes);
        EXPECT_EQ(FileNameBytes(name).toStdString(), c.bytes) << c.bytes;
        if (!c.name.isNull() || c.bytes.empty()) {
            EXPECT_EQ(name, c.name) << c.bytes;
        } else {
            EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << c.bytes;
            EXPECT_NE(name, QString::fromUtf8(c.bytes.data(), qsizetype(c.bytes.size())));
        }
    }
    const QString odd = FileNameFromBytes(
        "a\xFF\xFE"
        "b.msg");
    EXPECT_EQ(odd, QStringLiteral("a") + QChar(0xDCFF) + QChar(0xDCFE) + QStringLiteral("b.msg"));
}

TEST(FileNameTest, OpensAndStatsTheFileOfTheBytes) {
    const QTemporaryDir folder;
    const std::string bytes = folder.path().toStdString() +
                              "/a\xFF\xFE"
                              "b.msg";
    const int made = ::open(bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(made, 0);
    ::close(made);
    const QString name = FileNameFromBytes(bytes);
    EXPECT_TRUE(IsRegularFileName(name));
    EXPECT_FALSE(IsRegularFileName(folder.path()));
    const int fd = OpenFileName(name, O_RDONLY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        ::close(fd);
    }
    // What Qt makes of the bytes names another file.
    EXPECT_FALSE(IsRegularFileName(QString::fromLocal8Bit(bytes.c_str())));
    // Which QTemporaryDir, reading names as Qt does, could not remove.
    EXPECT_EQ(::unlink(bytes.c_str()), 0);
}

}  // namespace
}  // namespace pavrix
