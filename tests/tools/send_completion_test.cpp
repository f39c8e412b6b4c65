/*
 * Runs the bash completion script of pavrix-send in a real bash and compares its offers with the
 * tables the program itself is built on, SendOptions() and SendCommandNames(). BashOffers() is the
 * one way into the shell, and the tests differ in the words they pass and in how strictly they
 * compare. An option or command added to the tables but not offered by the completion makes a test
 * fail.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <set>
#include <string>

#include "tools/send/send_options.h"

namespace pavrix {
namespace {

// What the bash completion offers for the words typed so far (the last one
// being completed), run on the built program as a shell would run it.
std::set<std::string> BashOffers(const QStringList& words, const QString& folder = {}) {
    QProcess bash;
    if (!folder.isEmpty()) {
        bash.setWorkingDirectory(folder);
    }
    // "_" becomes $0 and the script's path $1, so after the shift "$@" is the program and the
    // words. For "poll", "--id" and an empty word, $# is 4 and COMP_CWORD 3, the empty word at the
    // end.
    bash.start(
        QStringLiteral("bash"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("source \"$1\"; shift; COMP_WORDS=(\"$@\"); "
                                   "COMP_CWORD=$(($# - 1)); _pavrix_send; "
                                   "printf '%s\\n' \"${COMPREPLY[@]}\""),
                    QStringLiteral("_"),
                    QStringLiteral(PAVRIX_EXAMPLES "/../packaging/pavrix-send.bash-completion"),
                    QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send")} +
            words);
    EXPECT_TRUE(bash.waitForFinished(-1));
    std::set<std::string> offers;
    for (const QByteArray& line : bash.readAllStandardOutput().split('\n')) {
        // With an empty COMPREPLY, printf still writes one newline; skipping empty lines turns
        // that into an empty set.
        if (!line.isEmpty()) {
            offers.insert(line.toStdString());
        }
    }
    return offers;
}

std::set<std::string> LongOptions() {
    std::set<std::string> names;
    for (const SendOption& option : SendOptions()) {
        names.insert(std::string(option.name));
    }
    return names;
}

TEST(SendCompletionTest, OffersEveryCommandAndOptionOfTheTable) {
    std::set<std::string> expected = LongOptions();
    for (const std::string_view command : SendCommandNames()) {
        expected.insert(std::string(command));
    }
    // Equality also fails on an offer that neither table holds.
    EXPECT_EQ(BashOffers({QString()}), expected);
}

TEST(SendCompletionTest, AfterACommandOffersTheOptionsItTakes) {
    for (const std::string_view command : SendCommandNames()) {
        // Past the word after the command, which may be the command's file.
        const std::set<std::string> offers =
            BashOffers({QString::fromLatin1(command), QStringLiteral("x"), QString()});
        for (const SendOption& option : SendOptions()) {
            if (option.takenBy(command)) {
                EXPECT_TRUE(offers.count(std::string(option.name)))
                    << option.name << " after " << command;
            }
        }
    }
}

// An option's value is no place for options; a file command's file is a file of its kind.
TEST(SendCompletionTest, ValuesAreLeftFreeAndFilesMatchTheirCommand) {
    const QTemporaryDir folder;
    for (const char* name : {"a.msg", "b.SCH", "c.srl", "d.ini"}) {
        // Opening for writing creates the empty file, and the destructor closes it before the next
        // one.
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const SendOption& option : SendOptions()) {
        // --settings is left out because its value completes to a file, as checked below.
        if (option.takesValue() && option.name != "--settings" && option.name != "--letter") {
            EXPECT_EQ(
                BashOffers({QStringLiteral("poll"), QString::fromLatin1(option.name), QString()},
                           folder.path()),
                std::set<std::string>())
                << option.name;
        }
    }
    // All four files lie in the folder for each case, so an exact match shows the other kinds are
    // filtered out; b.SCH covers an ending in capitals.
    const struct {
        const char* word;
        const char* file;
    } files[] = {
        {"page", "a.msg"}, {"schedule", "b.SCH"}, {"scroll", "c.srl"}, {"--settings", "d.ini"}};
    for (const auto& c : files) {
        EXPECT_EQ(BashOffers({QString::fromLatin1(c.word), QString()}, folder.path()),
                  std::set<std::string>{c.file})
            << c.word;
    }
}

}  // namespace
}  // namespace pavrix
