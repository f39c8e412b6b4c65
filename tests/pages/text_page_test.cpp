#include "pages/text_page.h"

#include <gtest/gtest.h>

#include "pages/page_transmission.h"

namespace pavrix {
namespace {

// Two rows of 80 columns, in colour. Such a row holds 16 characters, five columns to each, and the
// widths in the cases below rest on that number.
constexpr TextPageDisplay k2x80{2, 80, false};

// The frame of line 1 of the page that the lines make, or the error's text.
std::string FrameOfLine1(const std::vector<std::string>& lines, TextPageDisplay display = k2x80,
                         TextPageOptions options = {}) {
    const TextPageOutcome outcome = TextToPage(lines, display, options);
    // The outcome holds either a page or an error. Turning an error into text lets a refused
    // markup show up as a readable mismatch, where std::get for the page would throw.
    if (const auto* error = std::get_if<TextPageError>(&outcome)) {
        return "refused: " + TextPageErrorText(*error);
    }
    const PageMessage& page = std::get<PageMessage>(outcome);
    return PageLineFrame(1, LineRecord(page.Line(1), 1), "001", display.mono);
}

std::string Frame(const std::string& content) { return "<ID01><L01><P001>" + content + " \r\n"; }

TEST(TextPageTest, MarkupBecomesTheFramesOfThePage) {
    // Padding is counted in characters of 16: {right}END gets 16 - 3 = 13 blanks, and {centre}MID
    // gets 13 / 2 = 6, rounded down. Compressed letters count as whole characters too, so ABCD
    // gets 12. A tag appears only where its code changes, and blink and font share one: {blink}
    // gives SE, {compressed} then SF, and {steady} falls back to SB. An empty line has no tags.
    const struct {
        std::string markup;
        std::string frame;
    } cases[] = {
        {"HI", Frame("<SA><CA>HI")},
        {"{green}A{yellow}B", Frame("<SA><CB>A<CC>B")},
        {"{3d-red-green}A{shadow-yellow-green}B{rainbow}C", Frame("<SA><CD>A<CO>B<CP>C")},
        {"{red-on-green}X", Frame("<SA><CJ>X")},
        {"A{compressed}B{normal-bold}C{compressed-bold}D{normal}E",
         Frame("<SA><CA>A<SB>B<SC>C<SD>D<SA>E")},
        {"{blink}A{compressed}B{steady}C", Frame("<SE><CA>A<SF>B<SB>C")},
        {"{date}{time}", Frame("<SA><CA><DD><DT>")},
        {"{graphic A}{graphic 7}", Frame("<SA><CA><GA><G7>")},
        {"{{x}} }}{{", Frame("<SA><CA>{x} }{")},
        {"5 > 3 <x", Frame("<SA><CA>5 > 3 <x")},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", Frame("<SA><CA>\xE9t\xE9 \x80")},  // UTF-8 in, 1252 out
        {"{right}END", Frame("<SA><CA>" + std::string(13, ' ') + "END")},
        {"{centre}MID", Frame("<SA><CA>" + std::string(6, ' ') + "MID")},
        {"{center}MID", Frame("<SA><CA>" + std::string(6, ' ') + "MID")},
        {"{right}{compressed}ABCD", Frame("<SA><CA>" + std::string(12, ' ') + "<SB>ABCD")},
        {"{right}" + std::string(16, 'W'), Frame("<SA><CA>" + std::string(16, 'W'))},
        {"", Frame("")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameOfLine1({c.markup}), c.frame) << c.markup;
    }
}

TEST(TextPageTest, AMonoDisplayGetsNoColours) {
    EXPECT_EQ(FrameOfLine1({"{green}A{blink}B"}, {2, 80, true}), Frame("<SA>A<SE>B"));
    // The colour is dropped in the page itself and not just in the frame: {green} gives code B on
    // a colour display, but here the stored code stays A.
    const auto page = std::get<PageMessage>(TextToPage({"{green}A"}, {2, 80, true}));
    EXPECT_EQ(page.Line(1).ColorCodes, "A");
}

TEST(TextPageTest, ThePageHasTheDisplaysDimension) {
    const auto page = std::get<PageMessage>(TextToPage({"ONE"}, {3, 120, false}));
    EXPECT_EQ(page.Rows, 3);
    EXPECT_EQ(page.Columns, 120);
    EXPECT_EQ(page.Line(1).Text, "ONE");
    EXPECT_EQ(page.Line(2).size(), 0u);
    EXPECT_EQ(page.Line(3).size(), 0u);
}

// Columns start at 1 and count the markup as typed. After {right}, which fills columns 1 to 7, the
// sixteen X stand at 8 to 23, so the Y that is too much is at 24. Column 0 stands for the line as
// a whole, and the error's text then leaves the column out.
TEST(TextPageTest, RefusesWithTheLineAndColumn) {
    const std::string full(16, 'X');
    const struct {
        std::vector<std::string> lines;
        TextPageError error;
    } cases[] = {
        {{"OK", "ab{blue}c"}, {2, 3, "unknown markup word {blue}"}},
        {{"{graphic}"}, {1, 1, "unknown markup word {graphic}"}},
        {{"{graphic AB}"}, {1, 1, "unknown markup word {graphic AB}"}},
        {{full + "Y"}, {1, 17, "the line is longer than the 16 characters of the display"}},
        {{"{right}" + full + "Y"},
         {1, 24, "the line is longer than the 16 characters of the display"}},
        {{"1234567{date}"}, {1, 8, "the line is longer than the 16 characters of the display"}},
        {{"ab\xCE\xA9"}, {1, 3, "\"\xCE\xA9\" is not a character of Windows-1252"}},
        {{"a\tb"}, {1, 2, "a control character has no place in a line"}},
        {{"a~b"}, {1, 2, "\"~\" starts a graphic on the panel: write {graphic X}"}},
        {{"{graphic ~}"}, {1, 1, "\"~\" starts a graphic on the panel: write {graphic X}"}},
        {{"a}b"}, {1, 2, "a \"}\" closes no markup: write }} for the character"}},
        {{"ab{red"}, {1, 3, "a \"{\" opens markup that no \"}\" closes"}},
        {{"x<CB>"}, {1, 2, "a \"<\" before L, S, C, D or G would reach the panel as a tag"}},
        {{"<DT>"}, {1, 1, "a \"<\" before L, S, C, D or G would reach the panel as a tag"}},
        {{"A", "B", "C"}, {3, 0, "the display has 2 rows"}},
    };
    for (const auto& c : cases) {
        const TextPageOutcome outcome = TextToPage(c.lines, k2x80);
        // Stops at a page that was wrongly accepted, since std::get on the next line would throw.
        ASSERT_TRUE(std::holds_alternative<TextPageError>(outcome)) << c.lines.back();
        EXPECT_EQ(std::get<TextPageError>(outcome), c.error) << c.lines.back();
    }
    EXPECT_EQ(TextPageErrorText({2, 3, "unknown markup word {blue}"}),
              "line 2, column 3: unknown markup word {blue}");
    EXPECT_EQ(TextPageErrorText({3, 0, "the display has 2 rows"}),
              "line 3: the display has 2 rows");
    // One short line would fit, so it is the display of 13 rows that is refused.
    EXPECT_TRUE(std::holds_alternative<TextPageError>(TextToPage({"A"}, {13, 80, false})));
}

TEST(TextPageTest, TruncateCutsAfterTheLastWholeCharacterOrField) {
    const TextPageOptions truncate{true};
    EXPECT_EQ(FrameOfLine1({std::string(20, 'X')}, k2x80, truncate),
              Frame("<SA><CA>" + std::string(16, 'X')));
    // A field that does not fit whole is left out, so no half field reaches the panel.
    EXPECT_EQ(FrameOfLine1({"1234567{date}"}, k2x80, truncate), Frame("<SA><CA>1234567"));
    // One character is still free after the fifteen X, but the graphic needs more than that.
    EXPECT_EQ(FrameOfLine1({std::string(15, 'X') + "{graphic A}"}, k2x80, truncate),
              Frame("<SA><CA>" + std::string(15, 'X')));
    // What is wrong besides the length is still refused.
    EXPECT_EQ(FrameOfLine1({std::string(20, 'X') + "{blue}"}, k2x80, truncate),
              "refused: line 1, column 21: unknown markup word {blue}");
}

}  // namespace
}  // namespace pavrix
