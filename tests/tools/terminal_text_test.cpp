#include "tools/send/terminal_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct StreamCase {
    std::vector<std::string> writes;  // one sputn each
    std::string shown;
};

// What the escaping stream shows of the writes, written whole (one sputn
// each) or byte by byte; flushed at the end as the tool flushes.
std::string Shown(const std::vector<std::string>& writes, bool byteByByte) {
    std::ostringstream target;
    pavrix::EscapingStreamBuf escaping(target.rdbuf());
    for (const std::string& write : writes) {
        if (byteByByte) {
            for (const char c : write) {
                escaping.sputc(c);
            }
        } else {
            escaping.sputn(write.data(), std::streamsize(write.size()));
        }
    }
    escaping.pubsync();
    return target.str();
}

TEST(EscapingStreamBuf, ShowsControlsEscapedWhetherWrittenWholeOrByteByByte) {
    const std::vector<StreamCase> cases = {
        {{"Transmission finished!\n"}, "Transmission finished!\n"},
        {{"a\rb\x01"
          "c\x7F"},
         "a\\rb\\x01c\\x7F"},
        // A C1 control in UTF-8, also when its two bytes come in two writes.
        {{"a\xC2\x85"
          "b"},
         "a\\u0085b"},
        {{"a\xC2",
          "\x9F"
          "b"},
         "a\\u009Fb"},
        // C2 that leads a printable character, or ends the output, passes.
        {{"\xC2\xA0"
          "x"},
         "\xC2\xA0"
         "x"},
        {{"end\xC2"}, "end\xC2"},
        {{"\xC2\xC2\x80"}, "\xC2\\u0080"},
    };
    for (const StreamCase& c : cases) {
        EXPECT_EQ(Shown(c.writes, false), c.shown) << c.shown;
        EXPECT_EQ(Shown(c.writes, true), c.shown) << c.shown;
    }
}

}  // namespace
