/*
 * Converts file names between bytes and QString without loss and passes the bytes to open and
 * stat. Decoding takes one UTF-8 sequence at a time and escapes a byte that starts none; encoding
 * reverses this. The two directions must agree on the escape range, or a name read from the system
 * would no longer lead to its file.
 */
#include "platform/file_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace pavrix {

namespace {

// Byte 0xE9 outside a UTF-8 sequence becomes U+DCE9.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the UTF-8 sequence at the start of `bytes` and its code
// point, or 0 when it is none (overlong forms and surrogates are none).
int Utf8Sequence(std::string_view bytes, char32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // `bytes` must not be empty; the caller's loop sees to that.
    const unsigned char lead = byte(0);
    int length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < std::size_t(length)) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((byte(std::size_t(i)) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(std::size_t(i)) & 0x3F);
    }
    // `lowest` catches overlong forms: C0 AF decodes to 0x2F, below 0x80. Surrogates must fail
    // too: ED B2 80 would decode to U+DC80 and go back as the single byte 80.
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Bytes below 0x80 are valid UTF-8 by themselves and are never escaped, so the range starts at
// U+DC80.
bool IsEscapedByte(char16_t unit) {
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

}  // namespace

QString FileNameFromBytes(std::string_view bytes) {
    QString name;
    name.reserve(qsizetype(bytes.size()));
    while (!bytes.empty()) {
        char32_t point = 0;
        const int length = Utf8Sequence(bytes, point);
        // Only one byte is escaped before decoding resumes, so a cut-off E2 82 becomes U+DCE2
        // U+DC82.
        if (length == 0) {
            name.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes.front()))));
            bytes.remove_prefix(1);
            continue;
        }
        name.append(QString::fromUcs4(&point, 1));
        bytes.remove_prefix(std::size_t(length));
    }
    return name;
}

QByteArray FileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype plain = 0;  // the start of the text not yet written
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        // A low surrogate after a high one is half of a pair, not a byte.
        const bool paired = i > 0 && name.at(i - 1).isHighSurrogate();
        // The pair D800 DC80 is the character U+10080 and stays in the text for toUtf8. A lone
        // U+DCE9 in "a?b", at the place of "?", writes "a", then byte E9, and leaves "b" for the
        // end.
        if (IsEscapedByte(unit) && !paired) {
            bytes += name.mid(plain, i - plain).toUtf8();
            bytes += char(unit - kEscapeBase);
            plain = i + 1;
        }
    }
    bytes += name.mid(plain).toUtf8();
    return bytes;
}

int OpenFileName(const QString& name, int flags, mode_t mode) {
    const QByteArray bytes = FileNameBytes(name);
    int fd;
    do {
        // Close-on-exec is set in the open itself, so no program started by another thread can
        // inherit the descriptor in between.
        fd = ::open(bytes.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool StatFileName(const QString& name, struct stat* info) {
    return ::stat(FileNameBytes(name).constData(), info) == 0;
}

bool IsRegularFileName(const QString& name) {
    struct stat info {};
    return !name.isEmpty() && StatFileName(name, &info) && S_ISREG(info.st_mode);
}

}  // namespace pavrix
