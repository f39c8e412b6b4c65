/*
 * Turns a message key and its values into the text that the user reads. The key picks a row of one
 * constant table, the language lookup gets that row's English wording with it, and the values then
 * replace the numbered placeholders of whatever text comes back. Keys are plain strings that the
 * compiler does not check against the table, so a renamed row needs its callers changed too.
 */
#include "tools/send/send_messages.h"

#include <algorithm>
#include <array>

#include "lang/lang_file.h"

namespace pavrix {

namespace {

// The size is written out and must follow the rows: one row too many does not compile, while a
// size too large leaves blank rows at the end, which SendMessageTable would hand out as well. Keys
// must be unique, as the search stops at the first match. The number in a placeholder is the
// position of the value in the caller's list, so changing the numbers here means changing the
// order there.
constexpr std::array<SendMessageRow, 56> kRows = {{
    {"webpFailed", "the animated WebP could not be made"},
    {"cannotWrite", "cannot write %1"},
    {"noLinkStatus", "SendMode \"%1\" names neither RS232 nor TCPIP; no display can answer"},
    {"noDisplay", "no display is configured"},
    {"settingsRead", "settings %1"},
    {"settingsAbsent", "settings %1 (absent)"},
    {"noLink", "SendMode \"%1\" names neither RS232 nor TCPIP; nothing is sent"},
    {"noLinkResult", "SendMode names neither RS232 nor TCPIP"},
    {"fleetCount", "%1 of %2 displays ok"},
    {"fleetSent", ", %1 sent"},
    {"unknownCommand", "unknown command \"%1\""},
    {"damagedSendMode", "SendMode \"%1\" is neither RS232 nor TCPIP; nothing is sent"},
    {"notConfigured", "display %1 is not configured"},
    {"serverCommand",
     "--server sends poll, clock, delete-all, delete-page, run-page, page, schedule, scroll and "
     "text, not %1"},
    {"serverDryRun", "--server runs the job at the server: --dry-run has nothing to print"},
    {"serverUnreachable", "the server %1 cannot be reached: %2"},
    {"serverAnswer", "the server %1 answered %2: %3"},
    {"tokenUnreadable", "the token file %1 cannot be read"},
    {"tokenOpen", "the token file %1 is open to others: it must have mode 0600 or stricter"},
    {"tokenLine", "the token file %1 must hold one line, the token"},
    {"cannotRead", "cannot read %1"},
    {"notCp1252", "%1 holds a character that Windows-1252 cannot: \"%2\""},
    {"badParallel", "--parallel takes a whole number from 1, not \"%1\""},
    {"badTick", "--tick-ms takes 1 to 100 milliseconds, not \"%1\""},
    {"unknownOption", "unknown option %1"},
    {"needsValue", "%1 needs a value"},
    {"unexpectedArgument", "unexpected argument \"%1\""},
    {"idAndAll", "--id and --all exclude each other"},
    {"groupAndAll", "--group and --all exclude each other"},
    {"unknownGroup", "no display group \"%1\" in the settings file"},
    {"unreadGroup", "display group \"%1\" holds no display list: \"%2\""},
    {"emptyGroup", "display group \"%1\" lists no display"},
    {"needsId", "%1 needs --id LIST or --all"},
    {"jsonForStatus", "--json is for status only"},
    {"statusDryRun", "status polls the displays: --dry-run has nothing to print"},
    {"needsPage", "%1 needs --page P"},
    {"controlInPage", "--page holds a control character, which no frame may carry: \"%1\""},
    {"badPage", "--page \"%1\": %2"},
    {"noCommand", "no command given"},
    {"needsMsgFile", "%1 needs a message file"},
    {"needsSchFile", "%1 needs a schedule file"},
    {"needsSrlFile", "%1 needs a scrolling message file"},
    {"emptyIdItem", "--id \"%1\" holds an empty item"},
    {"badId", "--id takes display IDs from 0 to 255 and ranges of them (1,3,10-20), not \"%1\""},
    {"backwardsRange", "--id range \"%1\" runs backwards"},
    {"badSize", "--size takes ROWSxCOLUMNS (1 to 12 rows, 5 to 3000 dot-columns), not \"%1\""},
    {"noDimension", "the dimension comes from --size ROWSxCOLUMNS or --id of one display"},
    {"severalIds", "--id names more than one display"},
    {"badScale", "--scale takes 1 to 32 pixels per dot, not \"%1\""},
    {"badTime", "--at takes \"YYYY-MM-DD HH:MM\", not \"%1\""},
    {"webpOfSrl", "an animated WebP is made of a scrolling message file (.srl)"},
    {"srlAsWebp", "a scrolling message file is drawn as -o FILE.webp"},
    {"renderWords", "render takes one message file, or --text and its lines"},
    {"cannotReadSrl", "cannot read the scrolling message file %1"},
    {"cannotReadMsg", "cannot read the message file %1"},
    {"renderOutput", "render needs -o FILE.png (a page) or -o FILE.webp (a scrolling message)"},
}};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const SendMessageRow> SendMessageTable() { return kRows; }

// A key without a row comes back as its own text, so a mistyped key shows in the output instead of
// failing.
QString SendText(std::string_view key) {
    const auto row = std::find_if(kRows.begin(), kRows.end(),
                                  [&](const SendMessageRow& known) { return known.key == key; });
    if (row == kRows.end()) {
        return QString::fromLatin1(key);
    }
    return LangText(kSendSection, row->key, QString::fromUtf8(row->english));
}

// One pass over the text, where inserted values are not scanned again: a file name that holds "%2"
// stays as it is. With the values 3 and 5, "%1 of %2 displays ok" becomes "3 of 5 displays ok".
std::string SendMessage(std::string_view key, std::initializer_list<std::string_view> values) {
    const std::string text = SendText(key).toStdString();
    std::string message;
    // Byte for byte: a value may hold what is no UTF-8 (a file name).
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only one digit counts, so "%12" is the first value followed by a 2. A number beyond the
        // values given, or a percent sign at the very end, is copied as plain text. Comparing
        // bytes is sound in UTF-8, where no byte of a multibyte character equals an ASCII one.
        const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' &&
                                 text[i + 1] <= '9' &&
                                 std::size_t(text[i + 1] - '1') < values.size();
        if (placeholder) {
            message += values.begin()[text[i + 1] - '1'];
            // Steps over the digit; the loop's own step then passes the percent sign's place.
            ++i;
        } else {
            message += text[i];
        }
    }
    return message;
}

// The temporary number string lives until the call has returned, and the result is a string of its
// own, so no view outlives it.
std::string NotConfiguredText(int id) { return SendMessage("notConfigured", {std::to_string(id)}); }

}  // namespace pavrix
