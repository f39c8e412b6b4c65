#include "tools/send/terminal_text.h"

#include <cstdio>
#include <cstring>

namespace pavrix {

namespace {

// The escape of a control character; nullptr for any other byte.
const char* ControlEscape(unsigned char byte, char (&escaped)[8]) {
    if (byte == '\r') {
        return "\\r";
    }
    if (byte == '\n') {
        return "\\n";
    }
    if (byte < 0x20 || byte == 0x7F) {
        std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(byte));
        return escaped;
    }
    return nullptr;
}

// A byte that the stream passes on unchanged: no control character but the
// line end, and no lead byte C2 of a C1 control.
bool PassesAsIs(unsigned char byte) {
    return byte == '\n' || (byte >= 0x20 && byte != 0x7F && byte != 0xC2);
}

}  // namespace

std::string TerminalBytes(const QString& text) {
    std::string shown;
    qsizetype plain = 0;  // the start of the text not yet shown
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // A low surrogate after a high one is half of a pair, not a byte.
        const bool paired = i > 0 && text.at(i - 1).isHighSurrogate();
        if (unit >= 0xDC80 && unit <= 0xDCFF && !paired) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(unit - 0xDC00));
            shown += text.mid(plain, i - plain).toStdString() + escaped;
            plain = i + 1;
        }
    }
    return shown + text.mid(plain).toStdString();
}

std::string TerminalText(std::string_view text) {
    std::string shown;
    char escaped[8];
    for (const char c : text) {
        const char* escape = ControlEscape(static_cast<unsigned char>(c), escaped);
        // The view may point into the shared buffer, so it is appended before the next byte
        // overwrites it.
        shown += escape != nullptr ? std::string_view(escape) : std::string_view(&c, 1);
    }
    return shown;
}

void EscapingStreamBuf::Put(const char* text) {
    m_target->sputn(text, std::streamsize(std::strlen(text)));
}

EscapingStreamBuf::int_type EscapingStreamBuf::overflow(int_type c) {
    // No character to write; anything but eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const auto byte = static_cast<unsigned char>(traits_type::to_char_type(c));
    char escaped[8];
    if (m_afterC2) {
        m_afterC2 = false;
        if (byte >= 0x80 && byte <= 0x9F) {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(byte));
            Put(escaped);
            return c;
        }
        m_target->sputc(char(0xC2));
    }
    const char* escape = byte == '\n' ? nullptr : ControlEscape(byte, escaped);
    if (byte == 0xC2) {
        m_afterC2 = true;
    } else if (escape != nullptr) {
        Put(escape);
    } else {
        m_target->sputc(char(byte));
    }
    return c;
}

std::streamsize EscapingStreamBuf::xsputn(const char* text, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        std::streamsize plain = done;
        // After a lead byte C2 the next one decides, as overflow() does it.
        while (!m_afterC2 && plain < count && PassesAsIs(static_cast<unsigned char>(text[plain]))) {
            ++plain;
        }
        if (plain > done) {
            m_target->sputn(text + done, plain - done);
            done = plain;
        } else {
            overflow(traits_type::to_int_type(text[done++]));
        }
    }
    return count;
}

int EscapingStreamBuf::sync() {
    // Without this, a C2 at the end of the output would be lost.
    if (m_afterC2) {
        m_afterC2 = false;
        m_target->sputc(char(0xC2));
    }
    return m_target->pubsync();
}

}  // namespace pavrix
