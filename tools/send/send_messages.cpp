#include "tools/send/send_messages.h"

#include <algorithm>
#include <array>

#include "lang/lang_file.h"

namespace pavrix {

namespace {

constexpr std::array<SendMessageRow, 21> kRows = {{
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
     "--server sends poll, clock, delete-all, delete-page, run-page, page, schedule and scroll, "
     "not %1"},
    {"serverDryRun", "--server runs the job at the server: --dry-run has nothing to print"},
    {"serverUnreachable", "the server %1 cannot be reached: %2"},
    {"serverAnswer", "the server %1 answered %2: %3"},
    {"tokenUnreadable", "the token file %1 cannot be read"},
    {"tokenOpen", "the token file %1 is open to others: it must have mode 0600 or stricter"},
    {"tokenLine", "the token file %1 must hold one line, the token"},
    {"cannotRead", "cannot read %1"},
}};

}  // namespace

std::span<const SendMessageRow> SendMessageTable() { return kRows; }

QString SendText(std::string_view key) {
    const auto row = std::find_if(kRows.begin(), kRows.end(),
                                  [&](const SendMessageRow& known) { return known.key == key; });
    if (row == kRows.end()) {
        return QString::fromLatin1(key);
    }
    return LangText(kSendSection, row->key, QString::fromUtf8(row->english));
}

std::string SendMessage(std::string_view key) { return SendText(key).toStdString(); }

std::string NotConfiguredText(int id) { return SendText("notConfigured").arg(id).toStdString(); }

}  // namespace pavrix
