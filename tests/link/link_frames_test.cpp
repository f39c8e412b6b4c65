/*
 * Compares the exact text of address prefixes, acknowledgements and escaped frames, with no link
 * open.
 */
#include "link/link_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace pavrix {
namespace {

TEST(AddressPrefixTest, CarriesTheIdAsTwoUpperCaseHexDigits) {
    const std::pair<int, std::string> cases[] = {
        {0, "<ID00>"},  {1, "<ID01>"},  {10, "<ID0A>"},
        {15, "<ID0F>"}, {16, "<ID10>"}, {255, "<IDFF>"},
    };
    for (const auto& [id, prefix] : cases) {
        EXPECT_EQ(AddressPrefix(id), prefix) << id;
        EXPECT_EQ(AckFrame(id), prefix + "\r\n") << id;
    }
}

TEST(EscapeFrameTest, KeepsPrintableAsciiAndEscapesTheRest) {
    EXPECT_EQ(EscapeFrame("<ID0A><?>\r\n"), "<ID0A><?>\\r\\n");
    EXPECT_EQ(EscapeFrame("a\\b"), "a\\\\b");
    // The length 7 is given because the data starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(EscapeFrame(std::string("\x00\x1f\x7f\x80\xff~ ", 7)), "\\x00\\x1F\\x7F\\x80\\xFF~ ");
}

}  // namespace
}  // namespace pavrix
