#include "tools/send/send_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "platform/code_page.h"

namespace pavrix {

namespace {

struct Subcommand {
    std::string_view name;
    bool needsId;
    bool needsPage;
    bool needsFile;
};

constexpr std::array<Subcommand, 7> kSubcommands = {{
    {"list", false, false, false},
    {"poll", true, false, false},
    {"clock", true, false, false},
    {"delete-all", true, false, false},
    {"delete-page", true, true, false},
    {"run-page", true, true, false},
    {"page", true, false, true},
}};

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
                   argument == "--tick-ms") {
            if (!hasValue) {
                return Error(argument + " needs a value");
            }
            const std::string& value = arguments[++i];
            if (argument == "--settings") {
                request.settingsFile = QString::fromLocal8Bit(value);
            } else if (argument == "--page") {
                // Typed in the terminal's encoding; the frame carries Windows-1252.
                request.page = ToCp1252(QString::fromLocal8Bit(value));
                if (!request.page) {
                    return Error("--page holds a character that Windows-1252 cannot: \"" + value +
                                 "\"");
                }
            } else if (argument == "--id") {
                request.id = WholeNumber(value, 0, 255);
                if (!request.id) {
                    return Error("--id takes a display ID from 0 to 255, not \"" + value + "\"");
                }
            } else {
                const auto tick = WholeNumber(value, 1, 100);
                if (!tick) {
                    return Error("--tick-ms takes 1 to 100 milliseconds, not \"" + value + "\"");
                }
                request.tickMs = *tick;
            }
        } else if (argument.rfind("--", 0) == 0) {
            return Error("unknown option " + argument);
        } else if (request.subcommand.empty()) {
            request.subcommand = argument;
        } else if (request.subcommand == "page" && !hasFile) {
            request.messageFile = QString::fromLocal8Bit(argument);
            hasFile = true;
        } else {
            return Error("unexpected argument \"" + argument + "\"");
        }
    }
    if (request.subcommand.empty()) {
        return Error("no command given");
    }
    const auto subcommand =
        std::find_if(kSubcommands.begin(), kSubcommands.end(),
                     [&](const Subcommand& known) { return known.name == request.subcommand; });
    if (subcommand == kSubcommands.end()) {
        return Error("unknown command \"" + request.subcommand + "\"");
    }
    if (subcommand->needsId && !request.id) {
        return Error(request.subcommand + " needs --id N");
    }
    if (subcommand->needsPage && !request.page) {
        return Error(request.subcommand + " needs --page P");
    }
    if (subcommand->needsFile && !hasFile) {
        return Error(request.subcommand + " needs a message file");
    }
    return {request, {}};
}

std::string SendUsage() {
    return "Usage: pavrix-send [--settings FILE] [--dry-run] COMMAND [FILE.msg] [--id N] [--page "
           "P]\n"
           "\n"
           "Sends to the display panels of the settings file over the link that its\n"
           "SendMode selects, as the program's dialogs do.\n"
           "\n"
           "Commands:\n"
           "  list                   the configured displays, one per line\n"
           "  poll --id N            ask display N whether it is there\n"
           "  clock --id N           set the panel clocks from this computer's clock\n"
           "  delete-all --id N      delete every page of display N\n"
           "  delete-page --id N --page P   delete page P (001 to 120)\n"
           "  run-page --id N --page P      show page P now\n"
           "  page FILE.msg --id N [--page P]\n"
           "                         download the message file into page P (default 001),\n"
           "                         after the Send Message dialog's checks\n"
           "\n"
           "Options:\n"
           "  --settings FILE        the settings file (default: pavrix.ini beside the program)\n"
           "  --dry-run              open no link; print each frame, escaped, one per line,\n"
           "                         and take every frame as acknowledged\n"
           "  --tick-ms MS           real milliseconds per 100 ms timer tick (for tests; 100)\n"
           "  --help                 this text\n"
           "\n"
           "The final message goes to standard output (to standard error with --dry-run),\n"
           "progress to standard error. Exit status: 0 acknowledged or done, 1 the transfer\n"
           "or the link failed, 2 invalid input (usage, unknown or unconfigured display,\n"
           "empty page, missing or unreadable message file, dimension not matched, no\n"
           "address for TCPIP).\n";
}

}  // namespace pavrix
