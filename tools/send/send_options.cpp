#include "tools/send/send_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

#include "core/display_list.h"
#include "core/page_number.h"
#include "link/link_frames.h"
#include "platform/code_page.h"
#include "tools/send/send_text.h"
#include "tools/send/terminal_text.h"

namespace pavrix {

namespace {

struct Subcommand {
    std::string_view name;
    bool needsId;
    bool needsPage;
    std::string_view file;  // the kind of file it takes, or empty for none
};

constexpr std::array<Subcommand, 11> kSubcommands = {{
    {"list", false, false, {}},
    {"ports", false, false, {}},
    {"status", false, false, {}},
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

DisplayList ListError(std::string text) { return {{}, std::move(text)}; }

}  // namespace

DisplayList ParseDisplayList(std::string_view text) {
    DisplayIdList list = ReadDisplayIdList(text);
    switch (list.fault) {
        case DisplayListFault::None:
            return {std::move(list.ids), {}};
        case DisplayListFault::EmptyItem:
            return ListError("--id \"" + TerminalText(text) + "\" holds an empty item");
        case DisplayListFault::NotAnId:
            return ListError(
                "--id takes display IDs from 0 to 255 and ranges of them (1,3,10-20), "
                "not \"" +
                TerminalText(list.item) + "\"");
        case DisplayListFault::Backwards:
            return ListError("--id range \"" + TerminalText(list.item) + "\" runs backwards");
    }
    return ListError({});
}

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
        if (argument == "--version") {
            request.version = true;
            return {request, {}};
        }
        if (argument == "--dry-run") {
            request.dryRun = true;
        } else if (argument == "--all") {
            request.all = true;
        } else if (argument == "--json") {
            request.json = true;
        } else if (argument == "--settings" || argument == "--id" || argument == "--group" ||
                   argument == "--page" || argument == "--letter" || argument == "--row" ||
                   argument == "--tick-ms" || argument == "--parallel") {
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
            } else if (argument == "--group") {
                // Its displays are known once the settings file is read.
                request.groups.push_back(QString::fromLocal8Bit(value));
            } else if (argument == "--id") {
                DisplayList list = ParseDisplayList(value);
                if (list.ids.empty()) {
                    return Error(std::move(list.error));
                }
                request.ids = std::move(list.ids);
                request.id = request.ids.size() == 1 ? std::optional<int>(request.ids.front())
                                                     : std::nullopt;
            } else if (argument == "--parallel") {
                const auto parallel = WholeNumber(value, 1, std::numeric_limits<int>::max());
                if (!parallel) {
                    return Error("--parallel takes a whole number from 1, not \"" +
                                 TerminalText(value) + "\"");
                }
                request.parallel = *parallel;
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
    if (request.all && !request.ids.empty()) {
        return Error("--id and --all exclude each other");
    }
    if (request.all && !request.groups.empty()) {
        return Error("--group and --all exclude each other");
    }
    if (subcommand->needsId && request.ids.empty() && request.groups.empty() && !request.all) {
        return Error(request.subcommand + " needs --id LIST or --all");
    }
    if (request.json && request.subcommand != "status") {
        return Error("--json is for status only");
    }
    if (request.dryRun && request.subcommand == "status") {
        return Error("status polls the displays: --dry-run has nothing to print");
    }
    if (subcommand->needsPage && !request.page) {
        return Error(request.subcommand + " needs --page P");
    }
    // The page download's checks refuse such a page with the dialog's message.
    if (subcommand->needsPage && HoldsControlCharacter(*request.page)) {
        return Error("--page holds a control character, which no frame may carry: \"" +
                     TerminalText(*request.page) + "\"");
    }
    // A page that the panel does not have leaves no frame either.
    if (const PageNumberCheck page = CheckPageNumber(request.page.value_or(""));
        subcommand->needsPage && !page.valid()) {
        return Error("--page \"" + TerminalText(*request.page) + "\": " + page.error);
    }
    if (!subcommand->file.empty() && !hasFile) {
        return Error(request.subcommand + " needs " + std::string(subcommand->file));
    }
    return {request, {}};
}

std::string SendUsage() {
    return "Usage: pavrix-send [OPTION]... COMMAND [FILE]\n"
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
           "  status [--id LIST | --group NAME | --all] [--json]\n"
           "                         poll the displays (every configured one when no --id\n"
           "                         is given) and print a line for each: ID, dimension,\n"
           "                         colour, link, address (\"-\" for none), state (online,\n"
           "                         no answer, cannot connect, port error) and, when\n"
           "                         online, the round trip (\"1.25 ms\"), then the name\n"
           "                         in double quotes and the groups as [\"A\",\"B\"], each\n"
           "                         when there is one; --json prints one JSON array of\n"
           "                         objects with the keys id, rows, columns, color, link,\n"
           "                         address, state, rtt_ms (a number, or null), cause\n"
           "                         (why it is not online, or null), name (or null) and\n"
           "                         groups (an array). Exit status 0 when every display\n"
           "                         answered, else 1\n"
           "  poll --id LIST         ask the displays whether they are there\n"
           "  clock --id LIST        set the panel clocks from this computer's clock\n"
           "  delete-all --id LIST   delete every page of the displays\n"
           "  delete-page --id LIST --page P   delete page P (001 to 120)\n"
           "  run-page --id LIST --page P      show page P now\n"
           "  page FILE.msg --id LIST [--page P]\n"
           "                         download the message file into page P (default 001),\n"
           "                         after the Send Message dialog's checks\n"
           "  schedule FILE.sch --id LIST [--letter L]\n"
           "                         download the schedule file and its message files into\n"
           "                         schedule L (A to J, default A) and its 12 pages, after\n"
           "                         the Send Schedule dialog's checks\n"
           "  scroll FILE.srl --id LIST [--row R]\n"
           "                         download the scrolling message file to row R (default\n"
           "                         1) of the displays over the serial link, whatever\n"
           "                         SendMode says, after the Send Scrolling Message\n"
           "                         dialog's checks\n"
           "Each of these takes --group NAME or --all in place of --id.\n"
           "\n"
           "Options:\n"
           "  --settings FILE        the settings file (default: pavrix.ini beside the\n"
           "                         program when there is one, else\n"
           "                         $XDG_CONFIG_HOME/pavrix/pavrix.ini, ~/.config/pavrix/)\n"
           "  --id LIST              display IDs (0 to 255) and ranges of them, comma\n"
           "                         separated: 7, or 1,3,10-20\n"
           "  --group NAME           the displays of a group of the settings file\n"
           "                         ([Display Groups]); may be given again, and joins\n"
           "                         the displays of --id\n"
           "  --all                  every configured display but 0 (the one that every\n"
           "                         panel of a line answers to: name it with --id)\n"
           "  --parallel N           at most N displays over TCP at once (default 32);\n"
           "                         the displays of the serial line go one at a time\n"
           "  --dry-run              open no link; print each frame, escaped, one per line,\n"
           "                         and take every frame as acknowledged\n"
           "  --tick-ms MS           real milliseconds per 100 ms timer tick (for tests; 100)\n"
           "  --help                 this text\n"
           "  --version              the version\n"
           "\n"
           "For one display, the final message goes to standard output (to standard\n"
           "error with --dry-run), progress to standard error. Exit status: 0\n"
           "acknowledged or done, 1 the transfer or the link failed, 2 invalid input\n"
           "(usage, unknown or unconfigured display, a page that is not a whole number\n"
           "from 1 to 120, missing or unreadable file, dimension not matched, no address\n"
           "for TCPIP, a schedule letter outside A to J, a message file of the schedule\n"
           "that is missing or does not fit, a row that is not a whole number from 0 to\n"
           "the display's rows, a scrolling file without its content line or over 64 KiB).\n"
           "\n"
           "For several displays, each is sent to and checked on its own; standard output\n"
           "gets one line per display in ID order, then a count:\n"
           "  ID<nnn> <host:port, serial, or -> <ok|failed|refused> <seconds> <message>\n"
           "  <k> of <n> displays ok\n"
           "where seconds are the transfer's time with two decimals (0.52) and the\n"
           "message is the display's final one. Each display's messages and their detail\n"
           "go to standard error as they come, after \"pavrix-send: ID<nnn>: \". With\n"
           "--dry-run, standard output holds each display's frames under a line\n"
           "\"# ID<nnn>\", in ID order, and the result lines go to standard error. Exit\n"
           "status: 0 when every display succeeded, 2 when every display refused the\n"
           "input, else 1.\n"
           "\n"
           "SIGINT and SIGTERM cancel what runs: \"Transfer cancelled!\", exit status 130\n"
           "or 143.\n" +
           ContentUsage();
}

}  // namespace pavrix
