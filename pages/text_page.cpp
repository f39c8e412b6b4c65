/*
 * Converts lines of UTF-8 text with {markup} into a page of Windows-1252 cells that carry size,
 * colour and blink codes. TextToPage checks the display, then reads each line into units, cuts or
 * refuses what exceeds the capacity, looks for text that resembles a tag, and lays the units out
 * with alignment blanks. The first problem ends the conversion, so the caller gets either a whole
 * page or one error with its position.
 */
#include "pages/text_page.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "pages/cell_clipboard.h"
#include "pages/char_canvas.h"
#include "pages/dot_matrix.h"
#include "platform/code_page.h"

namespace pavrix {

namespace {

// What the page transmission turns into the panel's fields.
constexpr std::string_view kDateField = "DD MMM YYYY";
constexpr std::string_view kTimeField = "HH:MM";
constexpr char kGraphicMark = '~';
// What follows a "<" that the panel or the file reader would take for a tag.
constexpr std::string_view kTagLetters = "LSCDG";

enum class Alignment { Left, Centre, Right };

// Each input line starts from these defaults, because ReadLine makes a new set; markup never
// carries over to the next line. Alignment blanks use them too.
struct Attributes {
    char size = 'A';
    char color = 'A';
    char blink = 'N';
};

// A character or a field: cells that stand or fall together.
struct Unit {
    // One byte for a plain character, two for a graphic (the mark and its letter), five for HH:MM.
    // Truncation keeps or drops them together.
    std::string text;
    Attributes attributes;
    int column = 0;  // where it began in the input
};

struct LineCells {
    std::vector<Unit> units;
    Alignment alignment = Alignment::Left;
};

// "3D Red/Green" -> "3d-red-green".
std::string MarkupName(std::string_view entry) {
    std::string name;
    for (const char c : entry) {
        name += c == ' ' || c == '/' ? '-' : static_cast<char>(std::tolower(c));
    }
    return name;
}

// The position in the table is the code: a match with the third entry returns 'C', and 0 means no
// match. Entries are lowered but the word is not, so markup must be written in lower case.
template <std::size_t N>
char CodeOfName(const std::array<const char*, N>& entries, std::string_view word) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (MarkupName(entries[i]) == word) {
            return static_cast<char>('A' + i);
        }
    }
    return 0;
}

TextPageError Refusal(int line, int column, std::string reason) {
    return {line, column, std::move(reason)};
}

std::string Utf8Of(char32_t code) { return QString::fromUcs4(&code, 1).toStdString(); }

// The byte of a character of plain text, or why a line cannot hold it.
std::variant<char, std::string> PlainByte(char32_t code) {
    // The range test comes before the narrowing cast; without it U+10041 would lose its high bits
    // and pass as U+0041, "A".
    const std::optional<char> byte =
        code <= 0xFFFF ? CharToCp1252(QChar(static_cast<char16_t>(code))) : std::nullopt;
    if (!byte) {
        return "\"" + Utf8Of(code) + "\" is not a character of Windows-1252";
    }
    if (!IsStorableChar(*byte)) {
        return std::string("a control character has no place in a line");
    }
    if (*byte == kGraphicMark) {
        return std::string("\"~\" starts a graphic on the panel: write {graphic X}");
    }
    return *byte;
}

// Applies a markup word to the line; false when it is none.
bool ApplyWord(const std::u32string& word, bool mono, Attributes& current, LineCells& line,
               int column, std::optional<std::string>& refusal) {
    const std::string name = QString::fromUcs4(word.data(), qsizetype(word.size())).toStdString();
    if (const char size = CodeOfName(kSizeEntries, name); size != 0) {
        current.size = size;
    } else if (const char color = CodeOfName(kColorEntries, name); color != 0) {
        // A mono display accepts colour words but keeps code 'A', so the same text can serve both
        // kinds of display.
        current.color = mono ? 'A' : color;
    } else if (name == "blink" || name == "steady") {
        current.blink = name == "blink" ? 'B' : 'N';
    } else if (name == "date" || name == "time") {
        line.units.push_back(
            {std::string(name == "date" ? kDateField : kTimeField), current, column});
    } else if (name == "left" || name == "centre" || name == "center" || name == "right") {
        // Alignment belongs to the whole line wherever the word stands, and the last such word
        // wins.
        line.alignment = name == "left"    ? Alignment::Left
                         : name == "right" ? Alignment::Right
                                           : Alignment::Centre;
    } else if (name.starts_with("graphic ") && word.size() == 9) {
        const auto letter = PlainByte(word.back());
        if (const auto* reason = std::get_if<std::string>(&letter)) {
            refusal = *reason;
            return true;
        }
        line.units.push_back({std::string{kGraphicMark, std::get<char>(letter)}, current, column});
    } else {
        return false;
    }
    return true;
}

// The units of one input line, or why it makes none.
std::variant<LineCells, TextPageError> ReadLine(const std::string& input, int number, bool mono) {
    // Decoding to code points first makes one column per character, even for those that take
    // several bytes in the input.
    const std::u32string text = QString::fromUtf8(input).toStdU32String();
    LineCells line;
    Attributes current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int column = int(i) + 1;
        const char32_t c = text[i];
        const bool doubled = i + 1 < text.size() && text[i + 1] == c;
        // Tested before markup, so "{{" yields a single "{" cell at the first brace's column, and
        // the extra increment skips the second.
        if ((c == U'{' || c == U'}') && doubled) {
            line.units.push_back({std::string(1, char(c)), current, column});
            ++i;
            continue;
        }
        if (c == U'}') {
            return Refusal(number, column, "a \"}\" closes no markup: write }} for the character");
        }
        if (c == U'{') {
            const std::size_t end = text.find(U'}', i);
            if (end == std::u32string::npos) {
                return Refusal(number, column, "a \"{\" opens markup that no \"}\" closes");
            }
            const std::u32string word = text.substr(i + 1, end - i - 1);
            std::optional<std::string> refusal;
            if (!ApplyWord(word, mono, current, line, column, refusal)) {
                return Refusal(
                    number, column,
                    "unknown markup word {" + QString::fromStdU32String(word).toStdString() + "}");
            }
            if (refusal) {
                return Refusal(number, column, *refusal);
            }
            i = end;
            continue;
        }
        const auto byte = PlainByte(c);
        if (const auto* reason = std::get_if<std::string>(&byte)) {
            return Refusal(number, column, *reason);
        }
        line.units.push_back({std::string(1, std::get<char>(byte)), current, column});
    }
    return line;
}

// The first "<" that would come before a tag letter, when the line is laid out.
std::optional<int> TagLikeColumn(const std::vector<Unit>& units) {
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
        if (units[i].text == "<" &&
            kTagLetters.find(units[i + 1].text.front()) != std::string_view::npos) {
            return units[i].column;
        }
    }
    return std::nullopt;
}

int UnitDots(const Unit& unit) {
    return int(unit.text.size()) * CellDotWidth(unit.attributes.size);
}

// Extends all four strings by the same length, so that one index finds a cell's character, size,
// colour and blink flag.
void AppendCells(PageLine& line, std::string_view text, const Attributes& attributes) {
    line.Text += text;
    line.SizeCodes.append(text.size(), attributes.size);
    line.ColorCodes.append(text.size(), attributes.color);
    line.BlinkFlags.append(text.size(), attributes.blink);
}

// The line's cells, blanks before them as its alignment asks, within `capacity`
// cells; `dots` is the panel's width, by which the line is centred.
PageLine LayOutLine(const std::vector<Unit>& units, Alignment alignment, std::size_t capacity,
                    int dots) {
    std::size_t cells = 0;
    int used = 0;
    for (const Unit& unit : units) {
        cells += unit.text.size();
        used += UnitDots(unit);
    }
    // Counted in size 'A' cells, because the blanks are laid with the default attributes. A line
    // wider than the panel gives 0, and 7 free blanks put 3 before a centred line.
    const int freeBlanks = std::max(0, dots - used) / CellDotWidth('A');
    std::size_t blanks = alignment == Alignment::Right    ? std::size_t(freeBlanks)
                         : alignment == Alignment::Centre ? std::size_t(freeBlanks / 2)
                                                          : 0;
    // Blanks use up capacity too: with room for 16 cells and 14 in use, 5 wanted blanks become 2.
    // The inner min keeps the unsigned subtraction from wrapping.
    blanks = std::min(blanks, capacity - std::min(capacity, cells));
    PageLine line;
    AppendCells(line, std::string(blanks, ' '), Attributes{});
    for (const Unit& unit : units) {
        AppendCells(line, unit.text, unit.attributes);
    }
    return line;
}

}  // namespace

std::string TextPageErrorText(const TextPageError& error) {
    std::string text;
    if (error.line > 0) {
        text += "line " + std::to_string(error.line);
        if (error.column > 0) {
            text += ", column " + std::to_string(error.column);
        }
        text += ": ";
    }
    return text + error.reason;
}

TextPageOutcome TextToPage(const std::vector<std::string>& lines, const TextPageDisplay& display,
                           const TextPageOptions& options) {
    if (display.rows < 1 || display.rows > kPageLineCount || LineCapacity(display.columns) < 1) {
        return Refusal(0, 0,
                       "a page is made for 1 to 12 rows of at least 5 dot-columns, not " +
                           std::to_string(display.rows) + "x" + std::to_string(display.columns));
    }
    if (int(lines.size()) > display.rows) {
        return Refusal(display.rows + 1, 0,
                       "the display has " + std::to_string(display.rows) +
                           (display.rows == 1 ? " row" : " rows"));
    }
    const auto capacity = std::size_t(LineCapacity(display.columns));
    PageMessage page;
    page.Rows = std::int16_t(display.rows);
    page.Columns = std::int16_t(display.columns);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const int number = int(l) + 1;
        // The whole line is read before it is cut, so a markup error beyond the capacity is still
        // refused when truncating.
        auto read = ReadLine(lines[l], number, display.mono);
        if (auto* error = std::get_if<TextPageError>(&read)) {
            return *error;
        }
        LineCells& line = std::get<LineCells>(read);
        std::size_t cells = 0;
        // Adds up cells until a unit crosses the capacity. With 16 cells, 13 characters and then
        // {time} reach 18: the field is dropped whole, with everything after it, or its column is
        // reported.
        for (std::size_t u = 0; u < line.units.size(); ++u) {
            cells += line.units[u].text.size();
            if (cells <= capacity) {
                continue;
            }
            if (!options.truncate) {
                return Refusal(number, line.units[u].column,
                               "the line is longer than the " + std::to_string(capacity) +
                                   " characters of the display");
            }
            line.units.resize(u);
            break;
        }
        // Checked after the cut, so a "<" whose tag letter was dropped is no longer refused.
        if (const auto column = TagLikeColumn(line.units)) {
            return Refusal(number, *column,
                           "a \"<\" before L, S, C, D or G would reach the panel as a tag");
        }
        page.Line(number) = LayOutLine(line.units, line.alignment, capacity, display.columns);
    }
    return page;
}

}  // namespace pavrix
