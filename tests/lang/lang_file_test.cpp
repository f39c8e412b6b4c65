/*
 * Tests the language file lookup: LangTranslate takes an English text to a section and key,
 * LangRead fetches a key with a default to fall back on, and LangFeatureLetter turns a localised
 * feature name into its letter. Each test writes langSetting.INI byte for byte into the program
 * directory and then calls the lookup. LanguageOn gates LangTranslate, so tests that expect a
 * translation set it first, while LangRead and LangFeatureLetter are also called without setting
 * it.
 */
#include "lang/lang_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using namespace std::string_literals;

const QString kLangFile = QStringLiteral("langSetting.INI");

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

class LangFileTest : public testing::ProgramDirTest {
protected:
    void WriteLang(std::string_view bytes) const { WriteFile(kLangFile, bytes); }
};

// Holds a text that is present, one that is empty and one set only in the wrong section: msgErrTx
// stands under [frmMain], and butCommand.Caption appears under both, so a lookup that ignored
// sections would show "wrong section".
const std::string kGermanMessages =
    "[Message]\r\n"
    "msgTxOK=Übertragung beendet\r\n"
    "msgTxFail=\r\n"
    "butCommand.Caption=wrong section\r\n"
    "[frmMain]\r\n"
    "butCommand.Caption=Befehl\r\n"
    "msgErrTx=wrong section\r\n";

TEST_F(LangFileTest, SecondLanguageOffLeavesEveryTextInEnglish) {
    WriteLang(kGermanMessages);
    // With the switch on, the first three texts would change, the third to an empty text, so this
    // shows that the switch alone keeps them English.
    ASSERT_FALSE(LanguageOn);
    for (const char* english : {"Transmission finished!", "Command", "Transmission failure!", ""}) {
        EXPECT_EQ(LangTranslate(QString::fromLatin1(english)), QString::fromLatin1(english));
    }
}

struct TranslateCase {
    const char* english;
    QString shown;
};

TEST_F(LangFileTest, TranslatesTheTextsOfTheTable) {
    WriteLang(kGermanMessages);
    LanguageOn = true;
    // An empty value is a translation too, so msgTxFail= shows nothing, while msgErrTx, which is
    // missing from [Message], leaves the English text.
    const TranslateCase cases[] = {
        {"Transmission finished!", Utf8("Übertragung beendet")},
        {"Transmission failure!", QString()},
        {"Transmission error!", "Transmission error!"},
        {"Command", "Befehl"},
        // No row: exact case and punctuation only.
        {"transmission finished!", "transmission finished!"},
        {"Transmission finished", "Transmission finished"},
        {"Transmission finished! ", "Transmission finished! "},
        {"command", "command"},
        {"Error in Opening file", "Error in Opening file"},
        {"Dimension Not Match", "Dimension Not Match"},
        {"msgTxOK", "msgTxOK"},
        {"", ""},
    };
    for (const TranslateCase& c : cases) {
        SCOPED_TRACE(c.english);
        const QString shown = LangTranslate(QString::fromLatin1(c.english));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(shown.isEmpty(), c.shown.isEmpty());
    }
}

TEST_F(LangFileTest, WithoutALanguageFileTextsStayEnglish) {
    LanguageOn = true;
    EXPECT_EQ(LangTranslate("Transmission finished!"), "Transmission finished!");
    EXPECT_EQ(LangTranslate("Command"), "Command");
    EXPECT_EQ(LangRead("Message", "msgTxOK", "Default"), "Default");
    EXPECT_EQ(LangRead("Message", "msgTxOK", ""), "");
}

// Anything but a regular file of at most 1 MiB gives the English texts at
// once: a FIFO is not waited on, a device not read on and on.
TEST_F(LangFileTest, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    LanguageOn = true;
    const QByteArray path = QFile::encodeName(Path(kLangFile));
    // The translation comes first and the padding after it is one comment line, so the oversized
    // file still holds a good msgTxOK and its English result can only come from the refusal.
    const std::string german = kGermanMessages + std::string(1000, ';');
    const struct {
        const char* what;
        // An ASSERT_EQ inside one of these lambdas leaves only the lambda, so the checks in the
        // loop still run after a failed set-up.
        std::function<void()> make;
        const char* reason;  // nullptr: read
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.constData(), 0644), 0); },
         "it is not a regular file"},
        {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0); },
         "it is not a regular file"},
        {"a file of 1 MiB and a byte",
         [&] { WriteLang(german + std::string(kMaxIniFileBytes + 1 - german.size(), ';')); },
         "it is larger than 1 MiB"},
        {"a file of 1 MiB",
         [&] { WriteLang(german + std::string(kMaxIniFileBytes - german.size(), ';')); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // mkfifo and symlink fail when the path exists, and writing through a left-over link would
        // go to /dev/zero, so whatever the last case made has to go first. On the first pass there
        // is nothing to remove.
        QFile::remove(Path(kLangFile));
        c.make();
        FileReadFailure failure;
        // The last two cases differ by one byte: exactly kMaxIniFileBytes is accepted, one more is
        // refused.
        EXPECT_EQ(CheckLanguageFile(&failure), c.reason == nullptr);
        EXPECT_EQ(LangTranslate("Transmission finished!"),
                  c.reason ? "Transmission finished!" : Utf8("Übertragung beendet"));
        if (c.reason) {
            EXPECT_EQ(LanguageRefusalText(failure),
                      "Cannot read the language file " + Path(kLangFile) + ": " + c.reason + ".");
        }
    }
}

TEST_F(LangFileTest, LangReadOfPresentAbsentAndEmptyKeys) {
    WriteLang("[Message]\r\nmsgTxOK=Fertig\r\nmsgTxFail=\r\n[Other]\r\nmsgOnlyHere=x\r\n");
    EXPECT_EQ(LangRead("Message", "msgTxOK", "Default"), "Fertig");
    EXPECT_EQ(LangRead("MESSAGE", "msgtxok", "Default"), "Fertig");
    // Present but empty is not absent: the empty value is returned and the default is not used.
    EXPECT_EQ(LangRead("Message", "msgTxFail", "Default"), "");
    EXPECT_EQ(LangRead("Message", "msgAbsent", "Default"), "Default");
    EXPECT_EQ(LangRead("Message", "msgAbsent", ""), "");
    EXPECT_TRUE(LangRead("Message", "msgAbsent", "").isEmpty());
    // msgOnlyHere exists, but under [Other], so it does not count for [Message].
    EXPECT_EQ(LangRead("Message", "msgOnlyHere", "Default"), "Default");
    EXPECT_EQ(LangRead("Absent", "msgTxOK", "Default"), "Default");
}

TEST_F(LangFileTest, LongValuesKeepTheirFirst255Characters) {
    std::string value;
    for (int i = 0; i < 300; ++i) {
        // The letters run through a to z again and again, so a cut at the wrong place shows:
        // character 255 has index 254, 254 % 26 is 20, and the kept text ends in u. A value of
        // exactly 255 characters, msgEdge, must come back whole.
        value += static_cast<char>('a' + i % 26);
    }
    WriteLang("[Message]\r\nmsgTxOK=" + value + "\r\nmsgEdge=" + std::string(255, 'e') + "\r\n");
    LanguageOn = true;
    const QString first255 = QString::fromStdString(value.substr(0, 255));
    EXPECT_EQ(LangRead("Message", "msgTxOK", ""), first255);
    EXPECT_EQ(LangTranslate("Transmission finished!"), first255);
    EXPECT_EQ(LangRead("Message", "msgEdge", ""), QString(255, 'e'));
}

// Nothing may be kept from one call to the next: a changed value, a deleted key, a restored key
// and a removed file each take effect at the following call.
TEST_F(LangFileTest, EveryCallReadsTheFileAnew) {
    LanguageOn = true;
    WriteLang("[Message]\r\nmsgTxOK=first\r\n");
    EXPECT_EQ(LangTranslate("Transmission finished!"), "first");
    WriteLang("[Message]\r\nmsgTxOK=second\r\n");
    EXPECT_EQ(LangTranslate("Transmission finished!"), "second");
    WriteLang("[Message]\r\n");
    EXPECT_EQ(LangTranslate("Transmission finished!"), "Transmission finished!");
    WriteLang("[Message]\r\nmsgTxOK=third\r\n");
    EXPECT_EQ(LangTranslate("Transmission finished!"), "third");
    ASSERT_TRUE(QFile::remove(Path(kLangFile)));
    EXPECT_EQ(LangTranslate("Transmission finished!"), "Transmission finished!");
}

struct EncodingCase {
    std::string value;  // bytes in the file
    QString text;
};

TEST_F(LangFileTest, FileIsReadAsUtf8WhenValidElseAsWindows1252) {
    LanguageOn = true;
    // E9 with no continuation byte after it, or 80 and 93 with no lead byte before them, is not
    // valid UTF-8, so those files fall back to Windows-1252. C3 A9 is valid UTF-8 and so gives é
    // rather than the two characters Ã©. The last case needs four bytes and becomes a surrogate
    // pair in the QString.
    const EncodingCase cases[] = {
        {"caf\xE9", Utf8("café")},
        {"\x80 5", Utf8("€ 5")},
        {"\x93quoted\x94", Utf8("“quoted”")},
        {"caf\xC3\xA9", Utf8("café")},
        {"\xE4\xB8\xAD\xE6\x96\x87", Utf8("中文")},
        {"\xF0\x9F\x98\x80", Utf8("😀")},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.value);
        WriteLang("[Message]\r\nmsgTxOK=" + c.value + "\r\n");
        EXPECT_EQ(LangTranslate("Transmission finished!"), c.text);
    }
}

TEST_F(LangFileTest, NonAsciiSectionsAndKeysAreFoundInBothEncodings) {
    // FC is not valid in UTF-8, so the names here are decoded as Windows-1252 and must still match
    // the Unicode names the caller passes. The second file spells the same names in UTF-8.
    WriteLang("[Men\xFC]\r\nSchl\xFCssel=Wert\r\n");
    EXPECT_EQ(LangRead(Utf8("Menü"), Utf8("Schlüssel"), "Default"), "Wert");
    WriteLang("[Men\xC3\xBC]\r\nSchl\xC3\xBCssel=Wert\r\n");
    EXPECT_EQ(LangRead(Utf8("Menü"), Utf8("Schlüssel"), "Default"), "Wert");
    EXPECT_EQ(LangRead(Utf8("Menü"), Utf8("中"), "Default"), "Default");
}

// One expected table entry: translating `english` must read `key` in `section`. The row's position
// in kRows supplies its value in the test below.
struct Row {
    const char* english;
    const char* section;
    const char* key;
};

// The translation table as the message boxes use it.
const Row kRows[] = {
    {"Invalid path!", "Message", "msgPath"},
    {"Drive not available!", "Message", "msgDrive"},
    {"File not saved. Save it now?", "Message", "msgSave"},
    {"File not found", "Message", "msgNotFound"},
    {"Error in opening file", "Message", "msgErrOpen"},
    {"Send Command", "Message", "msgSendCmd"},
    {"Command is sent successfully!", "Message", "msgSendCmdOK"},
    {"Polling error!", "Message", "msgErrPoll"},
    {"Set clock is done!", "Message", "msgClkOK"},
    {"Set clock", "Message", "msgClk"},
    {"Delete page", "Message", "msgDP"},
    {"Page", "Message", "msgPage"},
    {"is deleted.", "Message", "msgDPOK"},
    {"Delete all message", "Message", "msgDAP"},
    {"All pages are deleted!", "Message", "msgDAPOK"},
    {"Run page", "Message", "msgRun"},
    {"is running.", "Message", "msgRunOK"},
    {"Invalid input!", "Message", "msgInput"},
    {"Invalid file fomat!", "Message", "msgFormat"},
    {"Invalid line number!", "Message", "msgLine"},
    {"Dimension not matched!", "Message", "msgDim"},
    {"Cannot exceed 26 message files!", "Message", "msgExceed"},
    {"Schedule is full!", "Message", "msgFull"},
    {"Empty schedule file!", "Message", "msgEmptyFile"},
    {"Empty schedule is not allowed!", "Message", "msgEmptySch"},
    {"Send Message", "Message", "msgSendMsg"},
    {"Message is sent successfully", "Message", "msgSendMsgOK"},
    {"Send Schedule", "Message", "msgSendSch"},
    {"Schedule file download done!", "Message", "msgSendSchOK"},
    {"Error in sending", "Message", "msgErrSend"},
    {"Fail to download schedule file!", "Message", "msgErrSendSch"},
    {"Please configure your system before startup!", "Message", "msgConfig"},
    {"Invalid ID!", "Message", "msgInvalidID"},
    {"Empty ID number", "Message", "msgEmptyID"},
    {"ID error", "Message", "msgErrID"},
    {"IP address error", "Message", "msgErrIP"},
    {"Send by RS232 link?", "Message", "msgSend232"},
    {"Transmission error!", "Message", "msgErrTx"},
    {"Transmission failure!", "Message", "msgTxFail"},
    {"Transmission finished!", "Message", "msgTxOK"},
    {"Fail to initialize communication port!", "Message", "msgErrComm"},
    {"Cannot create TCP link!", "Message", "msgErrTCP"},
    {"No response from display panel. Please check connection.", "Message", "msgErrConn"},
    {"Aborted!", "Message", "msgCancel"},
    {"Browse", "Message", "msgBrowse"},
    {"Schedule File", "Message", "msgSchF"},
    {"Schedule Message", "Message", "msgSchMsg"},
    {"Command", "frmMain", "butCommand.Caption"},
    {"Open", "frmSchedule", "frmSchedule.butOpen"},
    {"Open Message", "frmMsgEditor", "frmMsgEditor.butOpen"},
    {"Add Message", "frmSchedule", "DialogTitleAddMsg"},
    {"Message File", "frmSchedule", "TableTag1"},
    {"Save As", "frmMsgEditor", "DialogTitleSaveAs"},
    {"Path too long: at most 100 characters.", "Message", "msgPathLong"},
};

TEST_F(LangFileTest, EveryRowReadsItsOwnSectionAndKey) {
    // kRows spells out 54 of the 85 table entries. The fixed counts make a row added to either
    // table fail here until the test is brought into line.
    ASSERT_EQ(std::size(kRows), 54u);
    EXPECT_EQ(TranslationTable().size(), 85u);

    // Every key with a value of its own in its section, and a decoy under
    // the same key in every other section, so a wrong section or key shows.
    std::map<std::string, std::string> sections;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // The number in the value is the row's index from 0: the "Command" row has index 47, so
        // [frmMain] gets butCommand.Caption=row 47.
        sections[kRows[i].section] += kRows[i].key + "=row "s + std::to_string(i) + "\r\n";
    }
    // The keys in kRows are all different, so a decoy never lands in a section that holds the real
    // value of the same key. For butCommand.Caption the decoys go to [Message], [frmSchedule] and
    // [frmMsgEditor].
    for (const Row& row : kRows) {
        for (auto& [name, keys] : sections) {
            if (name != row.section) {
                keys += row.key + "=decoy\r\n"s;
            }
        }
    }
    std::string file;
    for (const auto& [name, keys] : sections) {
        file += "[" + name + "]\r\n" + keys;
    }
    WriteLang(file);

    LanguageOn = true;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(kRows[i].english);
        EXPECT_EQ(LangTranslate(QString::fromLatin1(kRows[i].english)),
                  QStringLiteral("row %1").arg(i));
    }
}

TEST_F(LangFileTest, FeatureLetterOfALocalisedName) {
    // The letter is 'A' plus the list index, for indexes 0 to 9: Wischen links at 4 is E, Neun at
    // 9 is J, and Zehn at 10 has none. Of two entries with one name the lower index wins, so
    // Doppelt is D and not I. Names must match whole and in case, and entries outside [frmDelay]
    // do not count.
    WriteLang(
        "[frmDelay]\r\n"
        "ListFeature.List(0)=Erscheinen\r\n"
        "ListFeature.List(1)=Klappen\r\n"
        "ListFeature.List(3)=Doppelt\r\n"
        "ListFeature.List(4)=Wischen links\r\n"
        "ListFeature.List(5)=Schr\xE4g\r\n"
        "ListFeature.List(8)=Doppelt\r\n"
        "ListFeature.List(9)=Neun\r\n"
        "ListFeature.List(10)=Zehn\r\n"
        "[frmOther]\r\n"
        "ListFeature.List(6)=Anderswo\r\n");
    // No letter where no feature has the name: the caller decides what that plays.
    const std::pair<const char*, std::optional<char>> cases[] = {
        {"Erscheinen", 'A'},
        {"Klappen", 'B'},
        {"Doppelt", 'D'},
        {"Wischen links", 'E'},
        {"Neun", 'J'},
        {"Zehn", std::nullopt},
        {"Anderswo", std::nullopt},
        {"Unbekannt", std::nullopt},
        {"wischen links", std::nullopt},
        {"Wischen", std::nullopt},
    };
    for (const auto& [name, letter] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LangFeatureLetter(Utf8(name)), letter);
    }
    // The file holds the ä as the single byte E4, so this also needs the Windows-1252 fallback;
    // index 5 gives F.
    EXPECT_EQ(LangFeatureLetter(Utf8("Schräg")), 'F');
}

// An absent or empty key names no feature, so an empty name has no letter.
TEST_F(LangFileTest, EmptyFeatureNameNamesNoFeature) {
    // The three files have no key at all, a list without entry 0, and an entry 0 that is empty. If
    // an absent key were taken as an empty name, it would match the empty name asked for and give
    // a letter.
    for (const char* file : {"", "[frmDelay]\r\nListFeature.List(1)=Klappen\r\n",
                             "[frmDelay]\r\nListFeature.List(0)=\r\n"}) {
        SCOPED_TRACE(file);
        WriteLang(file);
        EXPECT_EQ(LangFeatureLetter(QString()), std::nullopt);
    }
}

}  // namespace
}  // namespace pavrix
