// The second language: langSetting.INI, message translation, feature letters.
#pragma once

#include <QString>
#include <optional>
#include <span>

#include "platform/file_errors.h"

namespace pavrix {

// True once start-up has found Language = 2 in the settings file.
extern bool LanguageOn;

// The settings folder's langSetting.INI; when that folder has none, the one
// installed with the program (PREFIX/share/pavrix beside PREFIX/bin) where it
// stands.
QString LanguageFilePath();

// False when the language file exists but is refused (not a regular file,
// larger than kMaxIniFileBytes, unreadable): its texts are then the English
// ones, and `failure` says why.
bool CheckLanguageFile(FileReadFailure* failure = nullptr);

// "Cannot read the language file PATH: REASON."
QString LanguageRefusalText(const FileReadFailure& failure);

// The value of a key of the language file (at most 255 characters), the empty
// text for a key present without a value, or the default when the file, the
// section or the key is absent. The file is read anew at every call, so an
// edit shows at the next one. A file of valid UTF-8 is read as UTF-8, any
// other as Windows-1252.
QString LangRead(const QString& section, const QString& key, const QString& defaultText);

struct TranslationRow {
    const char* english;
    const char* section;
    const char* key;
};

// With the second language on, the language file's text of the key (the
// English text when it is absent); otherwise the English text. For the
// captions and messages that a window sets itself, templates ("%1 free")
// included.
QString LangText(const char* section, const char* key, const QString& english);

// The fixed rows that LangTranslate looks up, in their order.
std::span<const TranslationRow> TranslationTable();

// The text to show in place of an English message text or title: with the
// second language on, the language file's text of its row (the English text
// when the key is absent); otherwise, or for a text without a row, unchanged.
QString LangTranslate(const QString& english);

// The letter "A" to "J" of a localised display-feature name: that of the
// first feature of the language file with that name. Nothing when none has it;
// an empty name names none.
std::optional<char> LangFeatureLetter(const QString& name);

}  // namespace pavrix
