// pavrix-send's own messages, beside the Parts' ones that LangTranslate
// gives: each has a key of its own in the language file's [pavrixSend].
#pragma once

#include <QString>
#include <string>

namespace pavrix {

// The text of `key`, in the second language when it is on; `english`
// otherwise or when the file has no such key. Templates keep their %1.
QString SendText(const char* key, const char* english);

// SendText as the terminal's bytes.
std::string SendMessage(const char* key, const char* english);

// "display 10 is not configured"
std::string NotConfiguredText(int id);

}  // namespace pavrix
