/*
 * Checks how a list of command-line arguments turns into documents, flags or an error text, and
 * what the usage text has to contain. The tests pass literal argument lists and judge the returned
 * value alone. A refusal shows as a non-empty error, and success as an empty one.
 */
#include "app/program_arguments.h"

#include <gtest/gtest.h>

namespace pavrix {
namespace {

TEST(ParseProgramArguments, FilesOpenInTheEditorOfTheirSuffix) {
    // The suffix picks the kind whatever its case, and "--" ends the options, so "--odd.msg" after
    // it counts as a path.
    const ProgramArguments parsed = ParseProgramArguments(
        {"/a/NEWS.MSG", "week.sch", "b/Ticker.Srl", "--", "--odd.msg", "plain.msg"});
    ASSERT_EQ(parsed.error, QString());
    const std::vector<std::pair<DocumentKind, QString>> expected = {
        {DocumentKind::Message, "/a/NEWS.MSG"},    {DocumentKind::Schedule, "week.sch"},
        {DocumentKind::Scrolling, "b/Ticker.Srl"}, {DocumentKind::Message, "--odd.msg"},
        {DocumentKind::Message, "plain.msg"},
    };
    // Asserted because the loop below indexes the parsed documents by the expected length.
    ASSERT_EQ(parsed.documents.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(parsed.documents[i].kind, expected[i].first) << i;
        EXPECT_EQ(parsed.documents[i].path, expected[i].second) << i;
    }
    EXPECT_FALSE(parsed.help);
    EXPECT_FALSE(parsed.version);
}

TEST(ParseProgramArguments, OptionsAndRefusals) {
    EXPECT_TRUE(ParseProgramArguments({"--help"}).help);
    EXPECT_TRUE(ParseProgramArguments({"-h"}).help);
    EXPECT_TRUE(ParseProgramArguments({"x.msg", "--version"}).version);
    EXPECT_TRUE(ParseProgramArguments({}).documents.empty());
    // A bare "msg" is refused too: the suffix needs its dot.
    const struct {
        QStringList arguments;
        const char* error;
    } refused[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"a.msg", "-x"}, "unknown option -x"},
        {{"notes.txt"},
         "notes.txt is no message (.msg), schedule (.sch) or scrolling message "
         "(.srl) file"},
        {{"msg"}, "msg is no message (.msg), schedule (.sch) or scrolling message (.srl) file"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(ParseProgramArguments(c.arguments).error, QLatin1String(c.error))
            << c.arguments.join(' ').toStdString();
    }
}

TEST(ProgramUsage, OneUsageLineAndEveryOption) {
    const QString usage = ProgramUsage();
    EXPECT_TRUE(usage.startsWith("Usage: pavrix [OPTION]... [FILE]...\n"));
    EXPECT_EQ(usage.count("Usage:"), 1);
    // The leading newline and two blanks pin each option to the start of its own line.
    for (const char* option : {"\n  --help", "\n  --version"}) {
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    }
}

}  // namespace
}  // namespace pavrix
