// Writes the source of the panel's character patterns (dot_font_faces.h) from
// the misc-fixed bitmap fonts, so that the program carries them as a table and
// needs no font file when it runs. Each size gets, for each character, the
// first of its candidate patterns that no other character of that size has
// taken, so that no two characters look alike.
//
//   dot_font_gen OUTPUT.cpp 5x8.pcf.gz 5x7.pcf.gz 4x6.pcf.gz

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QString>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pages/dot_font.h"
#include "platform/code_page.h"

namespace {

using pavrix::Glyph;
using pavrix::kDotRowsPerLine;

constexpr int kNormalWidth = 4;
constexpr int kCompressedWidth = 3;

// A pattern as its dot-columns, left first; bit r of a column is dot-row r.
using Columns = std::vector<std::uint8_t>;

// The font's bitmap of a character in a cell whose baseline lies under
// dot-row 6, or nothing when the font has none or it is taller than the row.
std::optional<Columns> FontColumns(FT_Face face, char32_t code) {
    if (FT_Get_Char_Index(face, code) == 0 ||
        FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        return std::nullopt;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Columns columns(std::size_t(std::max<FT_Pos>(slot->advance.x >> 6, 1)), 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const unsigned char byte = bitmap.buffer[row * unsigned(bitmap.pitch) + column / 8];
            if ((byte >> (7 - column % 8) & 1) == 0) {
                continue;
            }
            const int x = slot->bitmap_left + int(column);
            const int y = kDotRowsPerLine - 1 - slot->bitmap_top + int(row);
            if (x < 0 || y < 0 || y >= kDotRowsPerLine) {
                return std::nullopt;
            }
            if (std::size_t(x) >= columns.size()) {
                columns.resize(std::size_t(x) + 1, 0);
            }
            columns[std::size_t(x)] |= std::uint8_t(1 << y);
        }
    }
    return columns;
}

// Without its empty columns at the right.
Columns Trimmed(Columns columns) {
    while (!columns.empty() && columns.back() == 0) {
        columns.pop_back();
    }
    return columns;
}

// The ways to take one column from a pattern: drop a column that repeats its
// neighbour, then join two neighbours, from the middle out.
std::vector<Columns> Narrowed(const Columns& columns) {
    std::vector<Columns> ways;
    const int n = int(columns.size());
    std::vector<int> order;
    for (int d = 0; d < n; ++d) {
        for (const int i : {n / 2 - 1 - d / 2, n / 2 + d / 2}) {
            if (d % 2 == (i < n / 2 ? 0 : 1) && i >= 0 && i + 1 < n) {
                order.push_back(i);
            }
        }
    }
    for (const int i : order) {
        if (columns[std::size_t(i)] == columns[std::size_t(i) + 1]) {
            Columns way = columns;
            way.erase(way.begin() + i);
            ways.push_back(way);
        }
    }
    for (const int i : order) {
        Columns way = columns;
        way[std::size_t(i)] |= way[std::size_t(i) + 1];
        way.erase(way.begin() + i + 1);
        ways.push_back(way);
    }
    return ways;
}

// The pattern of `width` dots and every narrowing of it down to that width.
void AddFitting(const Columns& columns, std::size_t width, std::vector<Columns>& candidates) {
    const Columns trimmed = Trimmed(columns);
    if (trimmed.size() <= width) {
        candidates.push_back(trimmed);
        return;
    }
    for (const Columns& way : Narrowed(trimmed)) {
        AddFitting(way, width, candidates);
    }
}

// The pattern one dot-row higher and one lower, where it has room: the last
// resort of a character whose narrowed pattern another one has (an em dash
// narrowed is an en dash).
void AddShifted(std::vector<Columns>& candidates) {
    const std::size_t count = candidates.size();
    for (const int shift : {-1, 1}) {
        for (std::size_t i = 0; i < count; ++i) {
            Columns moved = candidates[i];
            bool fits = true;
            for (std::uint8_t& column : moved) {
                const unsigned edge = shift < 0 ? 1u : 1u << (kDotRowsPerLine - 1);
                fits = fits && (column & edge) == 0;
                column = std::uint8_t(shift < 0 ? column >> 1 : column << 1);
            }
            if (fits) {
                candidates.push_back(moved);
            }
        }
    }
}

Glyph ToGlyph(const Columns& columns, int width) {
    Glyph glyph;
    glyph.width = width;
    for (std::size_t x = 0; x < columns.size(); ++x) {
        for (int y = 0; y < kDotRowsPerLine; ++y) {
            if ((columns[x] >> y & 1) != 0) {
                glyph.rows[std::size_t(y)] |= std::uint8_t(1 << (width - 1 - int(x)));
            }
        }
    }
    return glyph;
}

// Every lit dot also lights the one to its right, inside the pattern, unless
// that would close a one-dot gap between two strokes, so that the counters of
// "M", "B" or "8" stay open.
Glyph Bold(Glyph glyph) {
    const auto mask = unsigned((1 << glyph.width) - 1);
    for (std::uint8_t& bits : glyph.rows) {
        const unsigned thin = bits;
        bits = std::uint8_t(thin | ((thin >> 1) & ~(thin << 1) & mask));
    }
    return glyph;
}

// Each lit dot also lights the one below it, unless that closes a gap: a
// second way to thicken a pattern for the few that the first makes alike.
Glyph TallBold(Glyph glyph) {
    Glyph thick = glyph;
    for (std::size_t y = 1; y < glyph.rows.size(); ++y) {
        const unsigned below = y + 1 < glyph.rows.size() ? glyph.rows[y + 1] : 0;
        thick.rows[y] = std::uint8_t(glyph.rows[y] | (glyph.rows[y - 1] & ~below));
    }
    return thick;
}

using Key = std::array<std::uint8_t, kDotRowsPerLine>;

// Characters that are one to a reader, and may share a pattern.
bool SameCharacter(int a, int b) {
    const auto pair = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(0x20, 0xA0) || pair(0x2D, 0xAD);
}

struct Face {
    std::array<Glyph, 256> glyphs{};
    std::map<Key, int> taken;  // pattern -> the byte that has it

    // Gives the byte the first candidate no other byte has; false when none is left.
    bool Take(int byte, const std::vector<Glyph>& candidates) {
        for (const Glyph& glyph : candidates) {
            const auto found = taken.find(glyph.rows);
            if (found == taken.end() || SameCharacter(found->second, byte)) {
                glyphs[std::size_t(byte)] = glyph;
                taken.emplace(glyph.rows, byte);
                return true;
            }
        }
        if (!candidates.empty()) {
            glyphs[std::size_t(byte)] = candidates.front();
        }
        return candidates.empty();
    }
};

std::optional<FT_Face> OpenFace(FT_Library library, const char* path) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        std::fprintf(stderr, "dot_font_gen: cannot read the font %s\n", path);
        return std::nullopt;
    }
    return face;
}

// The Unicode of a byte of Windows-1252, or 0 for one it leaves undefined or a control.
char32_t UnicodeOf(int byte) {
    const char c = static_cast<char>(byte);
    const QChar unicode = pavrix::FromCp1252(std::string_view(&c, 1)).front();
    return unicode.category() == QChar::Other_Control ? 0 : unicode.unicode();
}

// Bytes in the order they choose: printable ASCII first, as it is used most.
std::vector<int> ByteOrder() {
    std::vector<int> order;
    for (int byte = 0x20; byte < 0x7F; ++byte) {
        order.push_back(byte);
    }
    for (int byte = 0x80; byte < 0x100; ++byte) {
        order.push_back(byte);
    }
    return order;
}

void WriteFace(std::ofstream& out, const Face& face) {
    out << "    {{\n";
    for (int byte = 0; byte < 256; ++byte) {
        const Glyph& glyph = face.glyphs[std::size_t(byte)];
        out << "        {{{";
        for (std::size_t row = 0; row < glyph.rows.size(); ++row) {
            out << (row == 0 ? "" : ", ") << int(glyph.rows[row]);
        }
        out << "}}, " << glyph.width << "},  // " << byte << "\n";
    }
    out << "    }},\n";
}

// The misc-fixed fonts given on the command line, in their order; none when one cannot be read.
std::optional<std::vector<FT_Face>> OpenFonts(FT_Library library, char** paths, int count) {
    std::vector<FT_Face> fonts;
    for (int i = 0; i < count; ++i) {
        const auto face = OpenFace(library, paths[i]);
        if (!face) {
            return std::nullopt;
        }
        fonts.push_back(*face);
    }
    return fonts;
}

// The patterns of one character in `width` dots, from the fonts in their order of preference.
std::vector<Glyph> PlainCandidates(const std::vector<FT_Face>& preference, char32_t code,
                                   int width) {
    std::vector<Columns> fitting;
    for (const FT_Face font : preference) {
        if (const auto columns = FontColumns(font, code)) {
            AddFitting(*columns, std::size_t(width), fitting);
        }
    }
    AddShifted(fitting);
    std::vector<Glyph> plain;
    for (const Columns& columns : fitting) {
        plain.push_back(ToGlyph(columns, width));
    }
    return plain;
}

// Every plain pattern thickened the first way, then every one the second way.
std::vector<Glyph> BoldCandidates(const std::vector<Glyph>& plain) {
    std::vector<Glyph> bold;
    for (const auto thicken : {Bold, TallBold}) {
        for (const Glyph& glyph : plain) {
            bold.push_back(thicken(glyph));
        }
    }
    return bold;
}

// The four faces (normal, compressed, then both bold) from the fonts 5x8,
// 5x7 and 4x6; `alike` counts the characters that found no pattern of their own.
std::array<Face, 4> ChooseFaces(const std::vector<FT_Face>& fonts, int& alike) {
    // The normal size prefers 5x8 (a dot-row above its capitals for accents),
    // the compressed one 4x6; each takes the others' narrowed patterns next.
    const std::array<std::vector<FT_Face>, 2> preferences = {{
        {fonts[0], fonts[1], fonts[2]},
        {fonts[2], fonts[0], fonts[1]},
    }};
    const std::array<int, 2> widths = {kNormalWidth, kCompressedWidth};
    std::array<Face, 4> faces;
    for (const int byte : ByteOrder()) {
        const char32_t code = UnicodeOf(byte);
        if (code == 0) {
            continue;
        }
        for (std::size_t size = 0; size < 2; ++size) {
            const std::vector<Glyph> plain = PlainCandidates(preferences[size], code, widths[size]);
            const std::vector<Glyph> bold = BoldCandidates(plain);
            for (const auto& [face, candidates] :
                 {std::pair{&faces[size], &plain}, std::pair{&faces[size + 2], &bold}}) {
                if (!face->Take(byte, *candidates)) {
                    ++alike;
                    std::fprintf(stderr, "dot_font_gen: 0x%02X of size %c looks like another\n",
                                 byte, char('A' + (face - faces.data())));
                }
            }
        }
    }
    return faces;
}

// Writes the table's source; false when it could not be written.
bool WriteFaces(const char* path, const std::array<Face, 4>& faces) {
    std::ofstream out(path, std::ios::binary);
    out << "// Made by dot_font_gen from the misc-fixed fonts; not to be edited.\n"
           "#include \"pages/dot_font_faces.h\"\n\nnamespace pavrix {\n\n"
           "const std::array<std::array<Glyph, 256>, 4> kDotFontFaces = {{\n";
    for (const Face& face : faces) {
        WriteFace(out, face);
    }
    out << "}};\n\n}  // namespace pavrix\n";
    out.close();
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: dot_font_gen OUTPUT 5x8 5x7 4x6\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return 1;
    }
    const std::optional<std::vector<FT_Face>> fonts = OpenFonts(library, argv + 2, 3);
    if (!fonts) {
        return 1;
    }
    int alike = 0;
    const std::array<Face, 4> faces = ChooseFaces(*fonts, alike);
    const bool written = WriteFaces(argv[1], faces);
    FT_Done_FreeType(library);
    return written && alike == 0 ? 0 : 1;
}
