// Initialisation files (pavrix.ini, langSetting.INI) with the usual profile semantics.
#pragma once

#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_errors.h"

namespace pavrix {

// The largest initialisation file that is read: far beyond any real one.
inline constexpr std::size_t kMaxIniFileBytes = 1024 * 1024;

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

    // An absent or unreadable file loads as an empty one; `failure`, when
    // given, tells which. Only a regular file up to kMaxIniFileBytes is read.
    static IniFile Load(const QString& path, FileReadFailure* failure = nullptr);

    // The file for a writer that merges into it: an absent file loads as an
    // empty one; one that exists but cannot be read whole gives nothing, so
    // that a save never drops what it could not read.
    static std::optional<IniFile> LoadForMerge(const QString& path,
                                               FileReadFailure* failure = nullptr);

    // The value of the key, blanks removed, without enclosing matching quotes.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

    // One section found once, for reading many of its keys.
    class SectionReader {
    public:
        std::optional<std::string_view> Value(std::string_view key) const;

    private:
        friend class IniFile;
        SectionReader(const IniFile* file, const SectionIndex* section)
            : m_file(file), m_section(section) {}
        const IniFile* m_file;
        const SectionIndex* m_section;  // null when the file has no such section
        // Readers mostly ask for keys in file order (LoadSettings: ID000 to
        // ID255), so the key after the last one found is tried first.
        mutable std::size_t m_next = 0;
    };
    SectionReader Section(std::string_view section) const;

    // The value or the default, cut to bufferSize - 1 characters.
    std::string String(std::string_view section, std::string_view key, std::string_view defaultText,
                       std::size_t bufferSize) const;

    // The leading decimal number of the value; the default when the key is absent.
    int Int(std::string_view section, std::string_view key, int defaultValue) const;

    // The keys of a section and their values as Value gives them, in file
    // order, each key once (its first line).
    struct Entry {
        std::string_view key;
        std::string_view value;
    };
    std::vector<Entry> Entries(std::string_view section) const;

    void Write(std::string_view section, std::string_view key, std::string_view value);

    // Drops every line of the key in the first section of that name.
    void Remove(std::string_view section, std::string_view key);

    std::string Bytes() const;

    // Replaces the file atomically: on failure the previous file stays as it
    // was. Bytes beyond kMaxIniFileBytes are a failure too.
    bool Save(const QString& path) const;

private:
    struct Line {
        std::string_view text;
        std::string_view ending;
    };
    // The first line of each key of the file, found by the section's place in
    // m_sections and the key folded to lower case. QHash seeds its hash per
    // process, so no file can be made whose keys collide, and it keeps its
    // entries in a few blocks rather than one allocation per key.
    class KeyIndex {
    public:
        struct Found {
            std::size_t entry;  // place among the keys, which are in file order
            std::size_t line;
            std::string_view key;  // as the line spells it; points into the line's text
        };
        void Clear(std::size_t lineCount);
        void Add(std::size_t section, std::string_view key, std::size_t line);
        // A line was inserted before `line`: every key from there on moves down one.
        void ShiftLines(std::size_t line);
        // Tries the entry `guess` before the hash.
        std::optional<Found> Find(std::size_t section, std::string_view key,
                                  std::size_t guess = 0) const;
        // The line of the entry was rewritten; `key` points into its new text.
        void MoveKey(std::size_t entry, std::string_view key) { m_entries[entry].key = key; }

    private:
        struct Entry {
            std::size_t section;
            std::string_view key;
            std::size_t line;
        };
        // A key as a line spells it, hashed and compared as folded to lower case.
        struct Name {
            std::size_t section;
            std::string_view key;
            bool operator==(const Name& other) const;
            std::size_t Hash(std::size_t seed) const;
            friend std::size_t qHash(const Name& name, std::size_t seed) { return name.Hash(seed); }
        };
        std::vector<Entry> m_entries;
        // To the place in m_entries. A name's view stays valid when its line is
        // rewritten: the file keeps every text it held until it is destroyed.
        QHash<Name, std::size_t> m_byName;
        std::size_t m_lastLine = 0;  // the greatest line of an entry
    };
    struct SectionIndex {
        std::string_view name;
        std::size_t number = 0;  // place in m_sections
        std::size_t header = 0;  // line of "[name]"
        std::size_t end = 0;     // one past its last line
    };

    void SplitLines(std::string_view bytes);
    void Index();
    void IndexInsertedLine(std::size_t at);
    const SectionIndex* FindSection(std::string_view section) const;
    std::string_view Store(std::string text);
    void InsertLine(std::size_t at, std::string text);

    std::unique_ptr<std::string> m_bytes;
    // Text of the lines changed or added since loading. A list keeps each one in
    // place and, unlike a deque, allocates nothing while empty.
    std::list<std::string> m_written;
    std::vector<Line> m_lines;
    std::vector<SectionIndex> m_sections;
    KeyIndex m_keys;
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
