// Initialisation files (pavrix.ini, langSetting.INI) with the usual profile semantics.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavrix {

// One parse of a whole file. Sections and keys are found without regard to
// case, the first matching section and key win, lines starting with ";" are
// comments, and blanks around names and values do not count. A write changes
// only the line of its key (or adds one) and keeps every other byte.
class IniFile {
    struct SectionIndex;

public:
    IniFile();
    explicit IniFile(std::string bytes);
    IniFile(IniFile&&) noexcept = default;
    IniFile& operator=(IniFile&&) noexcept = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // An absent or unreadable file loads as an empty one.
    static IniFile Load(const QString& path);

    // The value of the key, blanks removed, without enclosing matching quotes.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

    // One section found once, for reading many of its keys.
    class SectionReader {
    public:
        std::optional<std::string_view> Value(std::string_view key) const;

    private:
        friend class IniFile;
        SectionReader(const IniFile* file, const SectionIndex* section) : m_file(file), m_section(section) {}
        const IniFile* m_file;
        const SectionIndex* m_section;  // null when the file has no such section
    };
    SectionReader Section(std::string_view section) const;

    // The value or the default, cut to bufferSize - 1 characters.
    std::string String(std::string_view section, std::string_view key,
                       std::string_view defaultText, std::size_t bufferSize) const;

    // The leading decimal number of the value; the default when the key is absent.
    int Int(std::string_view section, std::string_view key, int defaultValue) const;

    void Write(std::string_view section, std::string_view key, std::string_view value);

    std::string Bytes() const;

    // Replaces the file atomically: on failure the previous file stays as it was.
    bool Save(const QString& path) const;

private:
    struct Line {
        std::string_view text;
        std::string_view ending;
    };
    // The first line of each key of a section, found without regard to case.
    // Open addressing in two flat arrays: a settings file has hundreds of keys
    // and is read at every start and every Set Dimension dialog.
    class KeyIndex {
    public:
        void Add(std::string_view key, std::size_t line);
        std::optional<std::size_t> Find(std::string_view key) const;

    private:
        struct Entry {
            std::size_t hash;
            std::string_view key;  // points into the line's text
            std::size_t line;
        };
        void Grow();
        std::vector<Entry> m_entries;
        std::vector<std::uint32_t> m_slots;  // 0 = empty, else entry index + 1
    };
    struct SectionIndex {
        std::string_view name;
        std::size_t header = 0;  // line of "[name]"
        std::size_t end = 0;     // one past its last line
        KeyIndex keys;
    };

    void SplitLines(std::string_view bytes);
    void Index();
    const SectionIndex* FindSection(std::string_view section) const;
    std::string_view Store(std::string text);
    void InsertLine(std::size_t at, std::string text);

    std::unique_ptr<std::string> m_bytes;
    std::deque<std::string> m_written;  // text of the lines changed or added since loading
    std::vector<Line> m_lines;
    std::vector<SectionIndex> m_sections;
};

// Reads of a single key, for the places that need one key of a file.
std::string ReadProfileString(const QString& path, std::string_view section, std::string_view key,
                              std::string_view defaultText, std::size_t bufferSize);
int ReadProfileInt(const QString& path, std::string_view section, std::string_view key,
                   int defaultValue);

// Leading decimal number of a profile value (optional sign, digits), 0 when none;
// clamped to the range of int.
int LeadingInteger(std::string_view text);

}  // namespace pavrix
