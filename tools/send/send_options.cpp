#include "tools/send/send_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "link/link_frames.h"
#include "platform/code_page.h"
#include "tools/send/terminal_text.h"

namespace pavrix {

namespace {

struct Subcommand {
    std::string_view name;
    bool needsId;
    bool needsPage;
    std::string_view file;  // the kind of file it takes, or empty for none
};

constexpr std::array<Subcommand, 10> kSubcommands = {{
    {"list", false, false, {}},
    {"ports", false, false, {}},
    {"poll", true, false, {}},
    {"clock", true, false, {}},
    {"delete-all", true, false, {}},
    {"delete-page", true, true, {}},
    {"run-page", true, true, {}},
    {"page", true, false, "a message file"},
    {"schedule", true, false, "a schedule file"},
    {"scroll", true, false, "a scrolling message file"},
}};

const Subcommand* FindSubcommand(std::string_view name) {
    const auto found = std::find_if(kSubcommands.begin(), kSubcommands.end(),
                                    [&](const Subcommand& known) { return known.name == name; });
    return found == kSubcommands.end() ? nullptr : &*found;
}

// Typed in the terminal's encoding; the frames carry Windows-1252.
std::optional<std::string> FrameText(const std::string& value) {
    return ToCp1252(QString::fromLocal8Bit(value));
}

std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

ParsedArguments Error(std::string text) { return {std::nullopt, std::move(text)}; }

}  // namespace

ParsedArguments ParseSendArguments(const std::vector<std::string>& arguments) {
    SendRequest request;
    bool hasFile = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--help" || argument == "-h") {
            request.help = true;
            return {request, {}};
        }
        if (argument == "--dry-run") {
            request.dryRun = true;
        } else if (argument == "--settings" || argument == "--id" || argument == "--page" ||
                   argument == "--letter" || argument == "--row" || argument == "--tick-ms") {
            if (!hasValue) {
                return Error(argument + " needs a value");
            }
            const std::string& value = arguments[++i];
            if (argument == "--settings") {
                request.settingsFile = QString::fromLocal8Bit(value);
            } else if (argument == "--row") {
                // Only its number counts, read as the dialog's line field reads it.
                request.row = value;
            } else if (argument == "--page" || argument == "--letter") {
                const auto text = FrameText(value);
                if (!text) {
                    return Error(argument + " holds a character that Windows-1252 cannot: \"" +
                                 TerminalText(value) + "\"");
                }
                if (argument == "--page") {
                    request.page = *text;
                } else {
                    request.letter = *text;
                }
            } else if (argument == "--id") {
                request.id = WholeNumber(value, 0, 255);
                if (!request.id) {
                    return Error("--id takes a display ID from 0 to 255, not \"" +
                                 TerminalText(value) + "\"");
                }
            } else {
                const auto tick = WholeNumber(value, 1, 100);
                if (!tick) {
                    return Error("--tick-ms takes 1 to 100 milliseconds, not \"" +
                                 TerminalText(value) + "\"");
                }
                request.tickMs = *tick;
            }
        } else if (argument.rfind("--", 0) == 0) {
            return Error("unknown option " + TerminalText(argument));
        } else if (request.subcommand.empty()) {
            request.subcommand = argument;
        } else if (const Subcommand* known = FindSubcommand(request.subcommand);
                   known != nullptr && !known->file.empty() && !hasFile) {
            request.file = QString::fromLocal8Bit(argument);
            hasFile = true;
        } else {
            return Error("unexpected argument \"" + TerminalText(argument) + "\"");
        }
    }
    if (request.subcommand.empty()) {
        return Error("no command given");
    }
    const Subcommand* subcommand = FindSubcommand(request.subcommand);
    if (subcommand == nullptr) {
        return Error("unknown command \"" + TerminalText(request.subcommand) + "\"");
    }
    if (subcommand->needsId && !request.id) {
        return Error(request.subcommand + " needs --id N");
    }
    if (subcommand->needsPage && !request.page) {
        return Error(request.subcommand + " needs --page P");
    }
    // The page download's checks refuse such a page with the dialog's message.
    if (subcommand->needsPage && HoldsControlCharacter(*request.page)) {
        return Error("--page holds a control character, which no frame may carry: \"" +
                     TerminalText(*request.page) + "\"");
    }
    if (!subcommand->file.empty() && !hasFile) {
        return Error(request.subcommand + " needs " + std::string(subcommand->file));
    }
    return {request, {}};
}

std::string SendUsage() {
    return "Usage: pavrix-send [--settings FILE] [--dry-run] COMMAND [FILE] [--id N]\n"
           "                   [--page P] [--letter L] [--row R]\n"
           "\n"
           "Sends to the display panels of the settings file over the link that its\n"
           "SendMode selects (scrolling messages always over the serial link), as the\n"
           "program's dialogs do.\n"
           "\n"
           "Commands:\n"
           "  list                   the configured displays, one per line (standard error\n"
           "                         names the settings file read)\n"
           "  ports                  the serial devices: those present, then those that\n"
           "                         [Serial Devices] names, with the port (Com N) naming\n"
           "                         each and \"absent\" for one that is not there\n"
           "  poll --id N            ask display N whether it is there\n"
           "  clock --id N           set the panel clocks from this computer's clock\n"
           "  delete-all --id N      delete every page of display N\n"
           "  delete-page --id N --page P   delete page P (001 to 120)\n"
           "  run-page --id N --page P      show page P now\n"
           "  page FILE.msg --id N [--page P]\n"
           "                         download the message file into page P (default 001),\n"
           "                         after the Send Message dialog's checks\n"
           "  schedule FILE.sch --id N [--letter L]\n"
           "                         download the schedule file and its message files into\n"
           "                         schedule L (A to J, default A) and its 12 pages, after\n"
           "                         the Send Schedule dialog's checks\n"
           "  scroll FILE.srl --id N [--row R]\n"
           "                         download the scrolling message file to row R (default\n"
           "                         1) of display N over the serial link, whatever SendMode\n"
           "                         says, after the Send Scrolling Message dialog's checks\n"
           "\n"
           "Options:\n"
           "  --settings FILE        the settings file (default: pavrix.ini beside the\n"
           "                         program when there is one, else\n"
           "                         $XDG_CONFIG_HOME/pavrix/pavrix.ini, ~/.config/pavrix/)\n"
           "  --dry-run              open no link; print each frame, escaped, one per line,\n"
           "                         and take every frame as acknowledged\n"
           "  --tick-ms MS           real milliseconds per 100 ms timer tick (for tests; 100)\n"
           "  --help                 this text\n"
           "\n"
           "The final message goes to standard output (to standard error with --dry-run),\n"
           "progress to standard error. Exit status: 0 acknowledged or done, 1 the transfer\n"
           "or the link failed, 2 invalid input (usage, unknown or unconfigured display,\n"
           "empty page, missing or unreadable file, dimension not matched, no address for\n"
           "TCPIP, a schedule letter outside A to J, a message file of the schedule that is\n"
           "missing or does not fit, a row that is not a whole number from 0 to the\n"
           "display's rows, a scrolling file without its content line or over 64 KiB).\n";
}

}  // namespace pavrix
