// pavrix-send's own messages, beside the transfers' own ones that LangTranslate
// gives: each has a key of its own in the language file's [pavrixSend].
#pragma once

#include <QString>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace pavrix {

inline constexpr const char* kSendSection = "pavrixSend";

struct SendMessageRow {
    const char* key;
    const char* english;  // templates keep their %1
};

// Every message of the tool, in no particular order.
std::span<const SendMessageRow> SendMessageTable();

// The text of the row of `key`, in the second language when it is on and
// the language file has the key; in English otherwise.
QString SendText(std::string_view key);

// SendText as the terminal's bytes, each %N given the Nth of `values`.
std::string SendMessage(std::string_view key, std::initializer_list<std::string_view> values = {});

// "display 10 is not configured"
std::string NotConfiguredText(int id);

}  // namespace pavrix
