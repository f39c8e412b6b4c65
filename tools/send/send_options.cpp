/*
 * Turns the words after the program's name into a SendRequest, or into the one message that says
 * why they are refused. ParseSendArguments walks the words once: options go through ReadOption to
 * the handler in their kOptions row, other words through ReadWord, and CheckRequest then judges
 * what only the whole line can show. Throughout, a helper's returned string is the refusal, and an
 * empty one means accepted. The kOptions table that drives parsing also gives the option lines of
 * the usage text, and kSubcommands says what each command must be given. No file is opened and no
 * link is used here; names are only stored.
 */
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
#include "platform/file_name.h"
#include "tools/send/send_messages.h"
#include "tools/send/send_text.h"
#include "tools/send/terminal_text.h"

namespace pavrix {

namespace {

// What a command must be given before it may run. ReadWord and CheckRequest go by these fields
// rather than by the command's name, so a new command that sends to displays mostly needs the
// right row.
struct Subcommand {
    std::string_view name;
    // Met by --id, --group or --all alike. It is false for status, which polls every configured
    // display when none is named.
    bool needsId;
    // True only where the page has no default: the page command leaves it false, because it falls
    // back to 001.
    bool needsPage;
    // Does two jobs: a key that is not empty lets ReadWord accept a file word, and CheckRequest
    // gives that same message when the word never came.
    std::string_view file;  // the message key of the file it takes, or empty for none
};

// SendCommandNames hands the names out in this order. The count is written out, so it has to
// change with the rows: a row too many does not compile, but a row too few leaves a last entry
// with an empty name.
constexpr std::array<Subcommand, 11> kSubcommands = {{
    {"list", false, false, {}},
    {"ports", false, false, {}},
    {"status", false, false, {}},
    {"poll", true, false, {}},
    {"clock", true, false, {}},
    {"delete-all", true, false, {}},
    {"delete-page", true, true, {}},
    {"run-page", true, true, {}},
    {"page", true, false, "needsMsgFile"},
    {"schedule", true, false, "needsSchFile"},
    {"scroll", true, false, "needsSrlFile"},
}};

// Null for a name without a row, which includes text and render. Otherwise the pointer is into the
// constant table, so it stays valid and nobody frees it.
const Subcommand* FindSubcommand(std::string_view name) {
    const auto found = std::find_if(kSubcommands.begin(), kSubcommands.end(),
                                    [&](const Subcommand& known) { return known.name == name; });
    return found == kSubcommands.end() ? nullptr : &*found;
}

// Typed in the terminal's encoding; the frames carry Windows-1252.
std::optional<std::string> FrameText(const std::string& value) {
    return ToCp1252(QString::fromLocal8Bit(value));
}

// Reads the whole of the text as a decimal number from low to high, both included. Empty text, a
// leading blank or plus sign, and a number too large for an int all give no value.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character that is no digit, so the end must
    // be checked too: "32x" reads as 32 with the end at the x, and is refused.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

ParsedArguments Error(std::string text) { return {std::nullopt, std::move(text)}; }

// Stores the value converted to Windows-1252 for an option whose text goes into a frame. When a
// character cannot be converted, the field keeps what it held and the message names the option.
std::string SetFrameText(std::string& field, std::string_view option, const std::string& value) {
    const auto text = FrameText(value);
    if (!text) {
        return SendMessage("notCp1252", {option, TerminalText(value)});
    }
    field = *text;
    return {};
}

// A second --id replaces the displays of the first, unlike --group, which adds to its list.
std::string SetDisplays(SendRequest& request, const std::string& value) {
    DisplayList list = ParseDisplayList(value);
    // An empty list is the sign of failure here, so ParseDisplayList must leave ids empty whenever
    // it sets an error.
    if (list.ids.empty()) {
        return std::move(list.error);
    }
    request.ids = std::move(list.ids);
    // Set anew each time so that id agrees with ids: "7" gives 7, while a later "1,3" clears it
    // again.
    request.id = request.ids.size() == 1 ? std::optional<int>(request.ids.front()) : std::nullopt;
    return {};
}

// Zero is refused, since no transfer could then run; the only upper bound is what an int holds.
std::string SetParallel(SendRequest& request, const std::string& value) {
    const auto parallel = WholeNumber(value, 1, std::numeric_limits<int>::max());
    if (!parallel) {
        return SendMessage("badParallel", {TerminalText(value)});
    }
    request.parallel = *parallel;
    return {};
}

// 100 keeps the timer at its real pace, and 10 makes it tick ten times as fast. Zero and anything
// above 100 are refused.
std::string SetTick(SendRequest& request, const std::string& value) {
    const auto tick = WholeNumber(value, 1, 100);
    if (!tick) {
        return SendMessage("badTick", {TerminalText(value)});
    }
    request.tickMs = *tick;
    return {};
}

// The commands that send to displays, which every option of a transfer serves.
#define PAVRIX_SENDING "poll clock delete-all delete-page run-page page schedule scroll text"

// The commands that a sign server runs as jobs.
#define PAVRIX_SERVED "poll clock delete-all delete-page run-page page schedule scroll"

// The order of the rows is the order in --help. A null apply marks an option that text and render
// read themselves: ReadOption refuses it and SendUsage lists it apart. The handlers capture
// nothing, which is what lets them convert to the plain function pointer. Where a command list is
// joined from literals, the blank at the seam keeps two names from running together, which takenBy
// relies on.
const std::array<SendOption, 22> kOptions = {{
    {"--settings",
     {},
     "FILE",
     "the settings file (default: pavrix.ini beside the\n"
     "program when there is one, else\n"
     "$XDG_CONFIG_HOME/pavrix/pavrix.ini, ~/.config/pavrix/)",
     {},
     [](SendRequest& request, const std::string& value) {
         request.settingsFile = FileNameFromBytes(value);
         return std::string();
     }},
    {"--id",
     {},
     "LIST",
     "display IDs (0 to 255) and ranges of them, comma\n"
     "separated: 7, or 1,3,10-20",
     "status " PAVRIX_SENDING " render",
     SetDisplays},
    {"--group",
     {},
     "NAME",
     "the displays of a group of the settings file\n"
     "([Display Groups]); may be given again, and joins\n"
     "the displays of --id",
     "status " PAVRIX_SENDING,
     [](SendRequest& request, const std::string& value) {
         // Its displays are known once the settings file is read.
         request.groups.push_back(FileNameFromBytes(value));
         return std::string();
     }},
    {"--all",
     {},
     {},
     "every configured display but 0 (the one that every\n"
     "panel of a line answers to: name it with --id)",
     "status " PAVRIX_SENDING,
     [](SendRequest& request, const std::string&) {
         // Whether --all clashes with --id or --group is left to CheckCombination, so the order in
         // which they are typed makes no difference.
         request.all = true;
         return std::string();
     }},
    {"--page",
     {},
     "P",
     "the page (001 to 120; page and text: default 001)",
     "delete-page run-page page text",
     [](SendRequest& request, const std::string& value) {
         // Converted into a local first, so that request.page gets a value only on success;
         // CheckPage takes a missing value to mean that --page was not given.
         std::string page;
         std::string error = SetFrameText(page, "--page", value);
         if (error.empty()) {
             request.page = std::move(page);
         }
         return error;
     }},
    {"--letter",
     {},
     "L",
     "the schedule (A to J, default A)",
     "schedule",
     [](SendRequest& request, const std::string& value) {
         // Only the encoding is checked here. The letter is kept as typed, not compared with A to
         // J.
         return SetFrameText(request.letter, "--letter", value);
     }},
    {"--row",
     {},
     "R",
     "the row of the scrolling message (default 1)",
     "scroll",
     [](SendRequest& request, const std::string& value) {
         // Only its number counts, read as the dialog's line field reads it.
         request.row = value;
         return std::string();
     }},
    {"--json",
     {},
     {},
     "status: one JSON array of objects in place of the\n"
     "lines",
     "status",
     [](SendRequest& request, const std::string&) {
         request.json = true;
         return std::string();
     }},
    {"--parallel",
     {},
     "N",
     "at most N displays over TCP at once (default 32);\n"
     "the displays of the serial line go one at a time",
     "status " PAVRIX_SENDING,
     SetParallel},
    {"--dry-run",
     {},
     {},
     "open no link; print each frame, escaped, one per line,\n"
     "and take every frame as acknowledged",
     PAVRIX_SENDING,
     [](SendRequest& request, const std::string&) {
         request.dryRun = true;
         return std::string();
     }},
    {"--tick-ms",
     {},
     "MS",
     "real milliseconds per 100 ms timer tick (for tests; 100)",
     "status " PAVRIX_SENDING,
     SetTick},
    {"--server",
     {},
     "URL",
     "send it as a job of the sign server pavrixd at URL\n"
     "(http://127.0.0.1:8765), wait for it and print its\n"
     "outcome alike (default: $PAVRIX_SERVER)",
     PAVRIX_SERVED,
     [](SendRequest& request, const std::string& value) {
         request.server = QString::fromLocal8Bit(value);
         return std::string();
     }},
    {"--token-file",
     {},
     "FILE",
     "the bearer token of --server (a file of mode 0600)",
     PAVRIX_SERVED,
     [](SendRequest& request, const std::string& value) {
         request.tokenFile = FileNameFromBytes(value);
         return std::string();
     }},
    {"--help",
     "-h",
     {},
     "this text",
     {},
     [](SendRequest& request, const std::string&) {
         // ParseSendArguments looks at this flag after each word and stops reading as soon as it
         // is set.
         request.help = true;
         return std::string();
     }},
    {"--version",
     {},
     {},
     "the version",
     {},
     [](SendRequest& request, const std::string&) {
         request.version = true;
         return std::string();
     }},
    {"--output", "-o", "FILE", "text: the message file to write; render: the picture",
     "text render", nullptr},
    {"--size",
     {},
     "ROWSxCOLUMNS",
     "the dimension of the page (1 to 12 rows, 5 to\n"
     "3000 dot-columns), in place of --id of one display",
     "text render",
     nullptr},
    {"--scale", {}, "N", "pixels per dot of the picture (1 to 32, default 4)", "render", nullptr},
    {"--at",
     {},
     "TIME",
     "the time the fields show, \"YYYY-MM-DD HH:MM\" (default now)",
     "render",
     nullptr},
    {"--run", {}, {}, "run the page once every display has it", "text", nullptr},
    {"--truncate",
     {},
     {},
     "end a long line with the last character or field\n"
     "that fits",
     "text render",
     nullptr},
    {"--text", {}, {}, "draw the lines given rather than a file", "render", nullptr},
}};

#undef PAVRIX_SENDING
#undef PAVRIX_SERVED

// Reads the option at `i` (and its value) into the request: the reason it is
// refused, or empty. Moves `i` past the value.
std::string ReadOption(SendRequest& request, const std::vector<std::string>& arguments,
                       std::size_t& i) {
    const std::string& argument = arguments[i];
    // The word must equal a name or alias exactly, so "--id=7" is an unknown option; the value has
    // to be a word of its own.
    const SendOption* option = FindSendOption(argument);
    if (option == nullptr || option->apply == nullptr) {
        return SendMessage("unknownOption", {TerminalText(argument)});
    }
    if (!option->takesValue()) {
        // A switch consumes no further word, so i stays put and its handler gets an empty value
        // that it ignores.
        return option->apply(request, {});
    }
    if (i + 1 >= arguments.size()) {
        // The argument needs no TerminalText here, because it has just matched a name or alias of
        // the table.
        return SendMessage("needsValue", {argument});
    }
    // The next word is taken as the value even if it begins with dashes. Leaving i on it lets the
    // caller's own increment step to the word after.
    return option->apply(request, arguments[++i]);
}

// Reads a word that is no option: the command, then the file it takes.
std::string ReadWord(SendRequest& request, const std::string& argument, bool& hasFile) {
    // Any first word is accepted as the command; whether it exists is settled in CheckRequest.
    // Until then an unknown one takes no file, so in "foo bar" it is "bar" that gets refused.
    if (request.subcommand.empty()) {
        request.subcommand = argument;
        return {};
    }
    if (const Subcommand* known = FindSubcommand(request.subcommand);
        known != nullptr && !known->file.empty() && !hasFile) {
        request.file = FileNameFromBytes(argument);
        // Kept apart from request.file so that a second file word is refused, and so that a file
        // counts as given whatever its name.
        hasFile = true;
        return {};
    }
    return SendMessage("unexpectedArgument", {TerminalText(argument)});
}

// The displays and the options that go together.
std::string CheckCombination(const SendRequest& request, const Subcommand& subcommand) {
    // --id and --group may be combined and their displays joined; only --all excludes the others.
    if (request.all && !request.ids.empty()) {
        return SendMessage("idAndAll");
    }
    if (request.all && !request.groups.empty()) {
        return SendMessage("groupAndAll");
    }
    // Only the presence of a group can be tested, since its displays come from the settings file,
    // which has not been read yet.
    if (subcommand.needsId && request.ids.empty() && request.groups.empty() && !request.all) {
        return SendMessage("needsId", {request.subcommand});
    }
    if (request.json && request.subcommand != "status") {
        return SendMessage("jsonForStatus");
    }
    if (request.dryRun && request.subcommand == "status") {
        return SendMessage("statusDryRun");
    }
    return {};
}

// Applies to delete-page and run-page only. A --page given to the page command passes through here
// unexamined.
std::string CheckPage(const SendRequest& request, const Subcommand& subcommand) {
    if (!subcommand.needsPage) {
        return {};
    }
    // This must come first: the checks below dereference the optional.
    if (!request.page) {
        return SendMessage("needsPage", {request.subcommand});
    }
    // The page download's checks refuse such a page with the dialog's message.
    if (HoldsControlCharacter(*request.page)) {
        return SendMessage("controlInPage", {TerminalText(*request.page)});
    }
    // A page that the panel does not have leaves no frame either.
    if (const PageNumberCheck page = CheckPageNumber(*request.page); !page.valid()) {
        return SendMessage("badPage", {TerminalText(*request.page), page.error});
    }
    return {};
}

// What the whole command line must hold, once every word is read.
std::string CheckRequest(const SendRequest& request, bool hasFile) {
    // An empty command gets its own message before the lookup, which would otherwise report it as
    // an unknown command without a name.
    if (request.subcommand.empty()) {
        return SendMessage("noCommand");
    }
    const Subcommand* subcommand = FindSubcommand(request.subcommand);
    if (subcommand == nullptr) {
        return SendMessage("unknownCommand", {TerminalText(request.subcommand)});
    }
    // The order decides which fault is told when there are several: "delete-page" alone is asked
    // for its displays, and only once they are given for its page.
    if (std::string error = CheckCombination(request, *subcommand); !error.empty()) {
        return error;
    }
    if (std::string error = CheckPage(request, *subcommand); !error.empty()) {
        return error;
    }
    if (!subcommand->file.empty() && !hasFile) {
        return SendMessage(subcommand->file, {request.subcommand});
    }
    return {};
}

// The lines of the options that `keep` selects, for --help.
std::string OptionLines(bool (*keep)(const SendOption&)) {
    // The command list in SendUsage is aligned to this column by hand, so the two have to change
    // together.
    constexpr std::size_t kHelpColumn = 25;
    std::string lines;
    for (const SendOption& option : kOptions) {
        if (!keep(option)) {
            continue;
        }
        // The alias first, so that the name stands beside its value ("--id LIST").
        std::string head = "  ";
        if (!option.alias.empty()) {
            head += std::string(option.alias) + ", ";
        }
        head += option.name;
        if (option.takesValue()) {
            head += " " + std::string(option.argument);
        }
        std::string_view help = option.help;
        // The test of first gives an option with empty help its one line all the same.
        for (bool first = true; !help.empty() || first; first = false) {
            // find gives npos on the last line, which min turns into the length of what is left.
            const std::size_t end = std::min(help.find('\n'), help.size());
            const std::string_view line = help.substr(0, end);
            // A head of 24 characters still leaves one blank before the help; one of 25 gets a
            // line to itself. Without this the unsigned subtraction below would wrap for a longer
            // head. "  --id LIST" has 11 characters and is padded with 14 blanks.
            if (head.size() + 1 > kHelpColumn) {
                lines += head + "\n";
                head.clear();
            }
            lines += head + std::string(kHelpColumn - head.size(), ' ') + std::string(line) + "\n";
            // The further help lines then start with 25 blanks instead of repeating the option.
            head.clear();
            // Steps past the line break too. After the last line there is none, and removing more
            // than is left would be undefined, hence the min.
            help.remove_prefix(std::min(end + 1, help.size()));
        }
    }
    return lines;
}

DisplayList ListError(std::string text) { return {{}, std::move(text)}; }

}  // namespace

// Puts the reader's fault into words. An empty item has nothing to quote, so that message shows
// the whole list, while the others show just the item at fault.
DisplayList ParseDisplayList(std::string_view text) {
    DisplayIdList list = ReadDisplayIdList(text);
    switch (list.fault) {
        case DisplayListFault::None:
            return {std::move(list.ids), {}};
        case DisplayListFault::EmptyItem:
            return ListError(SendMessage("emptyIdItem", {TerminalText(text)}));
        case DisplayListFault::NotAnId:
            return ListError(SendMessage("badId", {TerminalText(list.item)}));
        case DisplayListFault::Backwards:
            return ListError(SendMessage("backwardsRange", {TerminalText(list.item)}));
    }
    // Reached only by a fault that no case names. Without a default label, a compiler that warns
    // of unhandled enumerators can point here when one is added.
    return ListError({});
}

// Compares whole names between blanks, so "page" is not found inside "delete-page".
bool SendOption::takenBy(std::string_view command) const {
    if (commands.empty()) {
        return true;
    }
    for (std::size_t start = 0; start < commands.size();) {
        // For "render" in "text render", the first round compares "text" (0 to 4); the second
        // starts at 5, finds no blank, and ends at 11. start then becomes 12, which ends the loop.
        const std::size_t end = std::min(commands.find(' ', start), commands.size());
        if (commands.substr(start, end - start) == command) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::span<const SendOption> SendOptions() { return kOptions; }

const SendOption* FindSendOption(std::string_view word) {
    const auto found = std::find_if(kOptions.begin(), kOptions.end(), [&](const SendOption& o) {
        // Without the test for an empty alias, an empty word would match the first option that has
        // none.
        return o.name == word || (!o.alias.empty() && o.alias == word);
    });
    return found == kOptions.end() ? nullptr : &*found;
}

std::vector<std::string_view> SendCommandNames() {
    std::vector<std::string_view> names;
    for (const Subcommand& subcommand : kSubcommands) {
        names.push_back(subcommand.name);
    }
    // These two have no row in kSubcommands, since ParseSendArguments does not accept them, so
    // they are added by hand.
    names.insert(names.end(), {"text", "render"});
    return names;
}

// The first element already counts as a word of the command line, so the caller must leave out the
// program's own name.
ParsedArguments ParseSendArguments(const std::vector<std::string>& arguments) {
    SendRequest request;
    bool hasFile = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Other words with a single dash go to ReadWord, so a file name may begin with one.
        const bool option = arguments[i].starts_with("--") || arguments[i] == "-h";
        // ReadOption may move i: with "--id", "7", "poll" it goes from 0 to 1, and the loop goes
        // on at "poll".
        std::string error =
            option ? ReadOption(request, arguments, i) : ReadWord(request, arguments[i], hasFile);
        // The first word refused ends the walk, so one message is given even if later words are
        // wrong too.
        if (!error.empty()) {
            return Error(std::move(error));
        }
        // --help and --version answer whatever else the line holds.
        if (request.help || request.version) {
            // Returning before CheckRequest is what lets --help stand without a command. Words are
            // read in order, so one refused earlier on the line is still reported instead.
            return {request, {}};
        }
    }
    if (std::string error = CheckRequest(request, hasFile); !error.empty()) {
        return Error(std::move(error));
    }
    return {request, {}};
}

// The options come from the table, but the commands are written out here, so a new row in
// kSubcommands needs its lines added by hand. OptionLines runs twice with opposite tests on apply,
// which places each option under exactly one heading.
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
           "Options:\n" +
           OptionLines([](const SendOption& option) { return option.apply != nullptr; }) +
           "\nOptions of text and render:\n" +
           OptionLines([](const SendOption& option) { return option.apply == nullptr; }) +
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
           "or 143.\n"
           "\n"
           "With --server URL, or PAVRIX_SERVER in the environment (but for --dry-run),\n"
           "the command goes to the sign server pavrixd as a job, with the files it\n"
           "names, and runs on the displays of the server's settings; the job's outcome\n"
           "is printed as above once it has ended, only the progress lines are not. What\n"
           "the server refuses goes to standard error, exit status 2. SIGINT and SIGTERM\n"
           "cancel the job.\n" +
           ContentUsage();
}

}  // namespace pavrix
