// What pavrix-send writes to a terminal: texts from outside (a page, a path,
// a value of the settings file) may hold control characters that would act on
// the terminal, so each is shown escaped as the frames show them.
#pragma once

#include <QString>
#include <streambuf>
#include <string>
#include <string_view>

namespace pavrix {

// The text with every control character (a byte below 32, 127) written as
// \r, \n or \xNN, for echoing a value that came from outside.
std::string TerminalText(std::string_view text);

// The text as UTF-8 for a message line, each byte of a file name that is no
// UTF-8 (platform/file_name) written as \xNN; control characters are left
// to EscapingStreamBuf, so that a message's own line ends stay.
std::string TerminalBytes(const QString& text);

// Passes everything to `target` but control characters: those of
// TerminalText but the line end, which the messages themselves write, and the C1 controls U+0080 to
// U+009F (C2 80 to C2 9F in UTF-8) go as \r or \xNN (\u0080 to \u009F).
class EscapingStreamBuf : public std::streambuf {
public:
    explicit EscapingStreamBuf(std::streambuf* target) : m_target(target) {}

protected:
    int_type overflow(int_type c) override;
    // A run of bytes that pass as they are goes on in one piece: to an
    // unbuffered stream (standard error) one write, not one per byte.
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void Put(const char* text);

    std::streambuf* m_target;
    bool m_afterC2 = false;  // a lead byte C2 waits for the byte that tells
};

}  // namespace pavrix
