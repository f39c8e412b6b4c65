/*
 * Builds the address prefix and acknowledgement of a display, and finds or spells out bytes that
 * cannot be shown as they are.
 */
#include "link/link_frames.h"

#include <algorithm>

namespace pavrix {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsControlCharacter(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20 without
    // this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string AddressPrefix(int displayId) {
    // Only the low eight bits count: 300 is 0x12C and gives <ID2C>, the same prefix as 44.
    const auto id = static_cast<unsigned>(displayId) & 0xFFu;
    return {'<', 'I', 'D', kHexDigits[id >> 4], kHexDigits[id & 0xFu], '>'};
}

std::string AckFrame(int displayId) { return AddressPrefix(displayId).append(kFrameEnd); }

bool HoldsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

std::string ControlCharacterText(std::string_view text) {
    const auto found = std::find_if(text.begin(), text.end(), IsControlCharacter);
    if (found == text.end()) {
        return std::string();
    }
    // Columns count bytes from 1: in "12" followed by CR the offset is 2, reported as column 3.
    return "a control character (" + EscapeFrame(std::string_view(&*found, 1)) + ") at column " +
           std::to_string(found - text.begin() + 1);
}

std::string EscapeFrame(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\\') {
            // Doubling the backslash keeps a literal one distinct from the escapes.
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            text += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xFu]};
        }
    }
    return text;
}

}  // namespace pavrix
