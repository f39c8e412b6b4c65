// Windows-1252, the 8-bit code page of every file and frame of the system.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace pavrix {

// Each byte becomes one character. The five bytes that Windows-1252 leaves
// undefined map to the control characters of the same value, as Windows does.
QString FromCp1252(std::string_view bytes);

// The bytes of a text, or nothing when one of its characters has no byte.
std::optional<std::string> ToCp1252(const QString& text);

// The bytes of a text, with "?" for each character that has none.
std::string ToCp1252Lossy(const QString& text);

// The byte of one character, or nothing when Windows-1252 cannot hold it.
std::optional<char> CharToCp1252(QChar c);

bool IsValidUtf8(std::string_view bytes);

// The language file's text: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString DecodeUtf8OrCp1252(std::string_view bytes);

}  // namespace pavrix
