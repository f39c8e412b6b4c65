// The German language file shipped in examples/ works as the program reads it.
#include <gtest/gtest.h>

#include <QFile>
#include <optional>
#include <string>
#include <vector>

#include "lang/lang_file.h"
#include "platform/code_page.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

const QString kLangFile = QStringLiteral("langSetting.INI");

std::string ExampleFileBytes() {
    QFile file(QStringLiteral(PAVRIX_EXAMPLES "/langSetting.INI"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

class ExampleLanguageTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        m_utf8 = ExampleFileBytes();
        ASSERT_FALSE(m_utf8.empty());
        LanguageOn = true;
    }

    std::string m_utf8;
};

TEST_F(ExampleLanguageTest, IsUtf8WithoutByteOrderMarkAndWithCrLfLines) {
    EXPECT_TRUE(IsValidUtf8(m_utf8));
    EXPECT_EQ(m_utf8.front(), ';');
    EXPECT_EQ(m_utf8.back(), '\n');
    for (std::size_t at = m_utf8.find('\n'); at != std::string::npos;
         at = m_utf8.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && m_utf8[at - 1] == '\r') << "bare LF at byte " << at;
    }
}

// The German text of every row, checked as it is read.
std::vector<QString> GermanTextsOfTheTable() {
    std::vector<QString> texts;
    for (const TranslationRow& row : TranslationTable()) {
        SCOPED_TRACE(row.english);
        const QString english = QLatin1String(row.english);
        const QString value =
            LangRead(QLatin1String(row.section), QLatin1String(row.key), QString());
        EXPECT_FALSE(value.isEmpty());
        EXPECT_NE(value, english);
        EXPECT_EQ(LangTranslate(english), value);
        texts.push_back(value);
    }
    return texts;
}

// Every message text and title comes out in German, whether the file is kept
// in UTF-8 or in the workstation's 8-bit code page.
TEST_F(ExampleLanguageTest, TranslatesEveryRowOfTheTableInBothEncodings) {
    WriteFile(kLangFile, m_utf8);
    const std::vector<QString> fromUtf8 = GermanTextsOfTheTable();

    const std::optional<std::string> cp1252 = ToCp1252(QString::fromUtf8(m_utf8));
    ASSERT_TRUE(cp1252.has_value());
    // The umlauts make the converted file invalid UTF-8, so it is read as Windows-1252.
    ASSERT_FALSE(IsValidUtf8(*cp1252));
    WriteFile(kLangFile, *cp1252);
    EXPECT_EQ(GermanTextsOfTheTable(), fromUtf8);
}

// The schedule frame carries the letter of the effect: entry i of the list is
// the effect with letter A + i, and no two entries share a name.
TEST_F(ExampleLanguageTest, EveryFeatureNameGivesTheLetterOfItsPlace) {
    WriteFile(kLangFile, m_utf8);
    const QString section = QStringLiteral("frmDelay");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const QString name =
            LangRead(section, QStringLiteral("ListFeature.List(%1)").arg(i), QString());
        if (i >= 8) {
            EXPECT_TRUE(name.isEmpty());
            continue;
        }
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(LangFeatureLetter(name), std::optional<char>('A' + i));
        // The schedule file keeps a feature name in 20 characters.
        EXPECT_LE(name.size(), 20);
    }
}

// The texts that windows and transfers fill in themselves: each has its German
// text, holding the same numbered places as the English one.
TEST_F(ExampleLanguageTest, TranslatesEveryFilledInTextWithItsPlaces) {
    struct Text {
        const char* section;
        const char* key;
        const char* english;
    };
    const Text texts[] = {
        {"Message", "msgDetailDisplay", "Display %1"},
        {"Message", "msgDetailDisplayAt", "Display %1 at %2"},
        {"Message", "msgDetailAttempt", "%1 attempt"},
        {"Message", "msgDetailAttempts", "%1 attempts"},
        {"Message", "msgDetailCause", "the last one failed: %1"},
        {"Message", "msgDetailUnfit",
         "Display %1: the message file %2 does not fit the display or cannot be read."},
        {"Message", "msgDimDetail", "the page is %1 x %2, display %3 is %4 x %5"},
        {"Message", "msgStepCommand", "the command frame"},
        {"Message", "msgStepLine", "line %1 of %2"},
        {"Message", "msgStepPageLine", "line %1 of page %2 (%3)"},
        {"Message", "msgStepSchedule", "the schedule frame"},
        {"Message", "msgStepShiftLine", "the frame of line %1"},
        {"Message", "msgCauseWrongReply", "a wrong acknowledgement"},
        {"Message", "msgCauseTimedOut", "no answer within the time-out"},
        {"Message", "msgCauseVanished", "the device vanished"},
        {"Message", "msgCauseNotWritten", "the frame could not be written"},
        {"Message", "msgCauseNoAddress",
         "the display's entry names no host and port to connect to (%1)"},
        {"Message", "msgCauseRefused", "connection refused"},
        {"Message", "msgCauseNoConnection", "no connection within %1 ms"},
        {"Message", "msgCauseClosed", "the display closed the connection"},
        {"Message", "msgStepUnreadable", "page %1 (%2), which cannot be read"},
        {"frmMsgEditor", "frmMsgEditor.lblFree", "%1 free"},
        {"frmShiftMsg", "frmShiftMsg.lblFree", "%1 free"},
        {"frmSendMsg", "msgSendingLine", " Sending Line %1"},
    };
    const auto places = [](const QString& text) {
        QStringList found;
        for (int n = 1; n <= 9; ++n) {
            if (text.contains(QStringLiteral("%%1").arg(n))) {
                found << QString::number(n);
            }
        }
        return found;
    };
    WriteFile(kLangFile, m_utf8);
    for (const Text& text : texts) {
        SCOPED_TRACE(text.key);
        const QString english = QLatin1String(text.english);
        const QString german = LangText(text.section, text.key, english);
        EXPECT_NE(german, english);
        EXPECT_EQ(places(german), places(english));
    }
    LanguageOn = false;
    EXPECT_EQ(LangText("Message", "msgDimDetail", QStringLiteral("x %1")), "x %1");
}

}  // namespace
}  // namespace pavrix
