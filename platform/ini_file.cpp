#include "platform/ini_file.h"

#include <QByteArrayView>
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/blanks.h"
#include "platform/file_errors.h"

namespace pavrix {

namespace {

// The helpers marked inline run for every line and every key read; inlining
// them takes a tenth off LoadSettings.

inline std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && IsProfileBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

inline std::string_view Trim(std::string_view text) { return TrimProfileBlanks(text); }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The name of a trimmed "[name]" line, blanks removed, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(1, close - 1));
}

// The key of a trimmed "key=value" line, blanks removed, or nothing for comments
// and other lines.
inline std::optional<std::string_view> KeyName(std::string_view line) {
    if (line.empty() || line.front() == ';') {
        return std::nullopt;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(0, equals));
}

// The value of a key line, given its key as a view into the line: only blanks
// come between the key and the "=", so there is no need to search for it.
std::string_view LineValue(std::string_view line, std::string_view key) {
    const auto keyEnd = static_cast<std::size_t>(key.data() + key.size() - line.data());
    std::string_view rest = TrimStart(line.substr(keyEnd));
    rest.remove_prefix(1);  // the "="
    return Unquoted(Trim(rest));
}

// A written name or value stays on its own line: its line breaks are dropped.
void AppendOneLine(std::string& line, std::string_view text) {
    if (text.find('\r') == std::string_view::npos && text.find('\n') == std::string_view::npos) {
        line.append(text);  // the usual case, found by two quick scans
        return;
    }
    for (std::size_t cut; (cut = text.find_first_of("\r\n")) != std::string_view::npos;) {
        line.append(text.substr(0, cut));
        text.remove_prefix(cut + 1);
    }
    line.append(text);
}

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

inline bool CaseBlindEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    if (a == b) {
        return true;  // names are mostly spelt alike
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IniFile::KeyIndex::Name::operator==(const Name& other) const {
    return section == other.section && CaseBlindEqual(key, other.key);
}

std::size_t IniFile::KeyIndex::Name::Hash(std::size_t seed) const {
    // Keys are short: folded on the stack, and only a long one on the heap.
    char shortKey[64];
    std::string longKey;
    char* folded = shortKey;
    if (key.size() > sizeof shortKey) {
        longKey.resize(key.size());
        folded = longKey.data();
    }
    std::transform(key.begin(), key.end(), folded, LowerAscii);
    return qHashMulti(seed, section, QByteArrayView(folded, qsizetype(key.size())));
}

void IniFile::KeyIndex::Clear(std::size_t lineCount) {
    m_entries.clear();
    m_entries.reserve(lineCount);
    m_byName.clear();
    m_byName.reserve(lineCount);
    m_lastLine = 0;
}

void IniFile::KeyIndex::Add(std::size_t section, std::string_view key, std::size_t line) {
    // The first line of a key wins.
    // One lookup that inserts: a new name grows the hash, and its place is then set.
    const qsizetype known = m_byName.size();
    std::size_t& place = m_byName[Name{section, key}];
    if (m_byName.size() != known) {
        place = m_entries.size();
        m_entries.push_back({section, key, line});
        m_lastLine = std::max(m_lastLine, line);
    }
}

void IniFile::KeyIndex::ShiftLines(std::size_t line) {
    if (m_entries.empty() || line > m_lastLine) {
        return;  // a line added after every key, as in a new last section
    }
    for (Entry& entry : m_entries) {
        entry.line += entry.line >= line ? 1 : 0;
    }
    ++m_lastLine;
}

// Inline, so that the guess costs a reader no call.
inline std::optional<IniFile::KeyIndex::Found> IniFile::KeyIndex::Find(std::size_t section,
                                                                       std::string_view key,
                                                                       std::size_t guess) const {
    if (guess < m_entries.size()) {
        const Entry& entry = m_entries[guess];
        if (entry.section == section && CaseBlindEqual(entry.key, key)) {
            return Found{guess, entry.line, entry.key};
        }
    }
    const auto named = m_byName.constFind(Name{section, key});
    if (named == m_byName.cend()) {
        return std::nullopt;
    }
    const Entry& entry = m_entries[*named];
    return Found{*named, entry.line, entry.key};
}

IniFile::IniFile() : m_bytes(std::make_unique<std::string>()) { Index(); }

IniFile::IniFile(std::string bytes) : m_bytes(std::make_unique<std::string>(std::move(bytes))) {
    SplitLines(*m_bytes);
    Index();
}

IniFile IniFile::Load(const QString& path, FileReadFailure* failure) {
    std::optional<std::string> bytes = ReadRegularFile(path, kMaxIniFileBytes, failure);
    return bytes ? IniFile(std::move(*bytes)) : IniFile();
}

std::optional<IniFile> IniFile::LoadForMerge(const QString& path, FileReadFailure* failure) {
    FileReadFailure why;
    std::optional<std::string> bytes = ReadRegularFile(path, kMaxIniFileBytes, &why);
    if (failure) {
        *failure = why;
    }
    if (bytes) {
        return IniFile(std::move(*bytes));
    }
    if (why.absent) {
        return IniFile();
    }
    return std::nullopt;
}

void IniFile::SplitLines(std::string_view bytes) {
    // Settings lines are seldom shorter than this; a file of shorter ones just grows the vector.
    constexpr std::size_t kTypicalLineBytes = 16;
    m_lines.reserve(bytes.size() / kTypicalLineBytes + 1);
    const char* cursor = bytes.data();
    const char* const end = cursor + bytes.size();
    while (cursor < end) {
        const char* newline = static_cast<const char*>(
            std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor)));
        if (!newline) {
            m_lines.push_back(
                {std::string_view(cursor, static_cast<std::size_t>(end - cursor)), {}});
            break;
        }
        const char* textEnd = (newline > cursor && newline[-1] == '\r') ? newline - 1 : newline;
        m_lines.push_back(
            {std::string_view(cursor, static_cast<std::size_t>(textEnd - cursor)),
             std::string_view(textEnd, static_cast<std::size_t>(newline + 1 - textEnd))});
        cursor = newline + 1;
    }
}

void IniFile::Index() {
    m_sections.clear();
    m_keys.Clear(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view text = m_lines[i].text;
        if (i == 0 && text.starts_with(kUtf8Bom)) {
            text.remove_prefix(kUtf8Bom.size());
        }
        text = Trim(text);
        if (const auto name = SectionName(text)) {
            if (!m_sections.empty()) {
                m_sections.back().end = i;
            }
            m_sections.push_back({*name, m_sections.size(), i, m_lines.size()});
        } else if (!m_sections.empty()) {
            if (const auto key = KeyName(text)) {
                m_keys.Add(m_sections.back().number, *key, i);
            }
        }
    }
}

const IniFile::SectionIndex* IniFile::FindSection(std::string_view section) const {
    const std::string_view name = Trim(section);
    for (const SectionIndex& candidate : m_sections) {
        if (CaseBlindEqual(candidate.name, name)) {
            return &candidate;
        }
    }
    return nullptr;
}

std::optional<std::string_view> IniFile::Value(std::string_view section,
                                               std::string_view key) const {
    return Section(section).Value(key);
}

IniFile::SectionReader IniFile::Section(std::string_view section) const {
    return SectionReader(this, FindSection(section));
}

std::optional<std::string_view> IniFile::SectionReader::Value(std::string_view key) const {
    if (!m_section) {
        return std::nullopt;
    }
    const auto found = m_file->m_keys.Find(m_section->number, Trim(key), m_next);
    if (!found) {
        return std::nullopt;
    }
    m_next = found->entry + 1;
    return LineValue(m_file->m_lines[found->line].text, found->key);
}

std::string IniFile::String(std::string_view section, std::string_view key,
                            std::string_view defaultText, std::size_t bufferSize) const {
    const std::string_view text = Value(section, key).value_or(defaultText);
    if (bufferSize == 0) {
        return {};
    }
    return std::string(text.substr(0, bufferSize - 1));
}

int IniFile::Int(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string_view> value = Value(section, key);
    return value ? LeadingInteger(*value) : defaultValue;
}

std::string_view IniFile::Store(std::string text) {
    m_written.push_back(std::move(text));
    return m_written.back();
}

void IniFile::InsertLine(std::size_t at, std::string text) {
    // The line before gets an end of line if the file ended without one.
    if (at > 0 && m_lines[at - 1].ending.empty()) {
        m_lines[at - 1].ending = kNewLine;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                   Line{Store(std::move(text)), kNewLine});
    IndexInsertedLine(at);
}

// Brings the index up to date with the line just inserted at `at` without
// parsing the whole file again: SaveSettings may add hundreds of keys to a
// sparse file, one line at a time. Lines that are not a new key of a section
// or a new last section take the whole parse.
void IniFile::IndexInsertedLine(std::size_t at) {
    if (at == 0) {
        Index();  // the first line is where a byte order mark goes
        return;
    }
    const std::string_view text = Trim(m_lines[at].text);
    if (const auto name = SectionName(text)) {
        if (at + 1 != m_lines.size()) {
            Index();
            return;
        }
        m_sections.push_back({*name, m_sections.size(), at, at + 1});
        return;
    }
    // The line belongs to the last section whose header comes before it.
    SectionIndex* owner = nullptr;
    for (SectionIndex& section : m_sections) {
        if (section.header < at) {
            owner = &section;
        }
    }
    const auto key = KeyName(text);
    if (key && owner && m_keys.Find(owner->number, *key)) {
        Index();  // an earlier spelling of the key may now come after this line
        return;
    }
    for (SectionIndex& section : m_sections) {
        section.header += section.header >= at ? 1 : 0;
        section.end += (section.end > at || &section == owner) ? 1 : 0;
    }
    m_keys.ShiftLines(at);
    if (key && owner) {
        m_keys.Add(owner->number, *key, at);
    }
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    // "key=value", built once: the key is looked up as its first part.
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    AppendOneLine(text, Trim(key));
    const std::size_t keySize = text.size();
    text += '=';
    AppendOneLine(text, value);
    const std::string_view keyText = std::string_view(text).substr(0, keySize);
    const SectionIndex* found = FindSection(section);
    if (!found) {
        std::string header = "[";
        AppendOneLine(header, Trim(section));
        header += ']';
        InsertLine(m_lines.size(), std::move(header));
        InsertLine(m_lines.size(), std::move(text));
        return;
    }
    if (const auto existing = m_keys.Find(found->number, keyText)) {
        // The key keeps its spelling and place; only its value changes.
        if (existing->key != keyText) {
            text.replace(0, keySize, existing->key);
        }
        Line& line = m_lines[existing->line];
        line.text = Store(std::move(text));
        m_keys.MoveKey(existing->entry, line.text.substr(0, existing->key.size()));
        return;
    }
    // A new key follows the last non-blank line of its section.
    std::size_t at = found->end;
    while (at > found->header + 1 && Trim(m_lines[at - 1].text).empty()) {
        --at;
    }
    InsertLine(at, std::move(text));
}

std::vector<IniFile::Entry> IniFile::Entries(std::string_view section) const {
    std::vector<Entry> entries;
    const SectionIndex* found = FindSection(section);
    if (!found) {
        return entries;
    }
    for (std::size_t i = found->header + 1; i < found->end; ++i) {
        const auto key = KeyName(Trim(m_lines[i].text));
        if (!key) {
            continue;
        }
        // Only the line the index holds is the key's: a later spelling is not read.
        const auto first = m_keys.Find(found->number, *key);
        if (first && first->line == i) {
            entries.push_back({*key, LineValue(m_lines[i].text, *key)});
        }
    }
    return entries;
}

void IniFile::Remove(std::string_view section, std::string_view key) {
    const SectionIndex* found = FindSection(section);
    if (!found) {
        return;
    }
    const std::string_view name = Trim(key);
    const auto from = m_lines.begin() + static_cast<std::ptrdiff_t>(found->header + 1);
    const auto to = m_lines.begin() + static_cast<std::ptrdiff_t>(found->end);
    const auto kept = std::remove_if(from, to, [&](const Line& line) {
        const auto lineKey = KeyName(Trim(line.text));
        return lineKey && CaseBlindEqual(*lineKey, name);
    });
    if (kept == to) {
        return;
    }
    m_lines.erase(kept, to);
    Index();
}

std::string IniFile::Bytes() const {
    std::size_t size = 0;
    for (const Line& line : m_lines) {
        size += line.text.size() + line.ending.size();
    }
    std::string bytes;
    bytes.reserve(size);
    for (const Line& line : m_lines) {
        bytes.append(line.text);
        bytes.append(line.ending);
    }
    return bytes;
}

bool IniFile::Save(const QString& path) const {
    const std::string bytes = Bytes();
    // What Load would refuse is not written: the next start would lose it all.
    return bytes.size() <= kMaxIniFileBytes && SaveWholeFile(path, bytes) == FileError::None;
}

std::string ReadProfileString(const QString& path, std::string_view section, std::string_view key,
                              std::string_view defaultText, std::size_t bufferSize) {
    return IniFile::Load(path).String(section, key, defaultText, bufferSize);
}

int ReadProfileInt(const QString& path, std::string_view section, std::string_view key,
                   int defaultValue) {
    return IniFile::Load(path).Int(section, key, defaultValue);
}

int LeadingInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min<long long>(value * 10 + (c - '0'), 1LL + INT_MAX);
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace pavrix
