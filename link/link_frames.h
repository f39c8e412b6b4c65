// The framing that every frame to a panel follows.
#pragma once

#include <string>
#include <string_view>

namespace pavrix {

// Every frame ends with carriage return and line feed.
inline constexpr std::string_view kFrameEnd = "\r\n";

// "<ID", the display ID as two upper-case hexadecimal digits, ">": "<ID0A>" for 10.
std::string AddressPrefix(int displayId);

// The panel's answer to an addressed frame: its prefix and CR LF, 8 characters.
std::string AckFrame(int displayId);

// Bytes as one printable line: CR as \r, LF as \n, backslash as \\, every other
// byte outside printable ASCII as \xNN with upper-case hex digits.
std::string EscapeFrame(std::string_view bytes);

}  // namespace pavrix
