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

// True when the text holds a byte below 32 or 127. Such a byte in a text from
// outside (a page number, a line of a file) would end its frame early (CR,
// LF) or reach the panel as a control of its own: no frame carries one.
bool HoldsControlCharacter(std::string_view text);

// The first such byte, for the operator: "a control character (\x00) at
// column 13"; empty when the text holds none.
std::string ControlCharacterText(std::string_view text);

// Bytes as one printable line: CR as \r, LF as \n, backslash as \\, every other
// byte outside printable ASCII as \xNN with upper-case hex digits.
std::string EscapeFrame(std::string_view bytes);

}  // namespace pavrix
