/*
 * Runs the commands that make a page from lines of text: it finds the command among the arguments,
 * splits them into words, options of its own and options passed on, and returns an exit status. A
 * text command either lays the lines out for one display and writes a message file, or turns into
 * a request that the sending code carries out. Settings come in through the `load` callback, which
 * has to run before the display table is read or a link factory is built. A step that cannot go on
 * returns an empty optional with an error text, or a status to stop with.
 */
#include "tools/send/send_text.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <map>
#include <string_view>

#include "core/settings.h"
#include "link/link_factory.h"
#include "pages/message_file.h"
#include "platform/file_name.h"
#include "tools/send/send_common.h"
#include "tools/send/send_messages.h"
#include "tools/send/send_options.h"
#include "tools/send/send_run.h"
#include "tools/send/terminal_text.h"

namespace pavrix {

namespace {

// An option the table does not know counts as taking no value, so the argument after it is read as
// a word or as the command.
bool TakesValue(std::string_view option) {
    const SendOption* known = FindSendOption(option);
    return known != nullptr && known->takesValue();
}

// The place of the command among the arguments: the first that is neither an
// option nor an option's value.
std::size_t CommandIndex(const std::vector<std::string>& arguments) {
    // With {"--id", "3", "text", "A"}, the option at 0 moves `i` to its value at 1, the loop's own
    // step goes to 2, and 2 is returned. An option at the very end whose value is missing moves
    // `i` past the end, which just ends the loop.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].starts_with("-")) {
            i += TakesValue(arguments[i]) ? 1 : 0;
            continue;
        }
        return i;
    }
    // One past the last argument means there is no command, so callers compare with size() before
    // they index.
    return arguments.size();
}

// "2x80" -> 2 rows, 80 dot-columns.
std::optional<TextPageDisplay> ParseSize(const std::string& text) {
    // For "2x80" `x` is 1: stoi reads "2" and sets `end` to 1, which equals `x`, then reads "80"
    // and sets `end` to 2, the length of the rest. Comparing `end` each time refuses trailing
    // characters that stoi would ignore, as in "2x80x", where it stops at 2 of 3.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    try {
        std::size_t end = 0;
        const int rows = std::stoi(text.substr(0, x), &end);
        if (end != x) {
            return std::nullopt;
        }
        const std::string rest = text.substr(x + 1);
        const int columns = std::stoi(rest, &end);
        // Rows go from 1 to kPageLineCount and columns from 5 to 3000, bounds included.
        if (end != rest.size() || rows < 1 || rows > kPageLineCount || columns < 5 ||
            columns > 3000) {
            return std::nullopt;
        }
        // A size carries no ColorType, so the last field gets the value that DisplayOf gives a
        // display whose ColorType is not 0.
        return TextPageDisplay{rows, columns, false};
    } catch (const std::exception&) {
        // stoi throws when there is no number, as in "x80", and when the number does not fit an
        // int; both count as a bad size.
        return std::nullopt;
    }
}

// The index is not checked here: ContentDisplay passes an id that came out of ParseDisplayList and
// is configured.
TextPageDisplay DisplayOf(int id) {
    const DisplayEntry& entry = DisplayTable[std::size_t(id)];
    return {entry.Rows, entry.Columns, entry.ColorType == 0};
}

int Refuse(std::ostream& err, const std::string& text) {
    err << "pavrix-send: " << text << '\n';
    return kExitInvalid;
}

// Needs `arguments.output` to be set, since it is dereferenced without a test; RunTextCommand
// calls this in that case alone.
int WriteTextOutput(const ContentArguments& arguments, const std::vector<std::string>& lines,
                    const LoadSendSettingsFn& load, std::ostream& err) {
    int status = kExitOk;
    std::string error;
    const auto display = ContentDisplay(arguments, load, status, error);
    if (!display) {
        // An empty error means that loading the settings stopped the command, and its status is
        // returned with nothing added to `err`.
        return error.empty() ? status : Refuse(err, error);
    }
    const TextPageOutcome outcome = TextToPage(lines, *display, {arguments.truncate});
    // The outcome holds either an error or the page, so once this test has failed the std::get
    // below cannot throw.
    if (const auto* refusal = std::get_if<TextPageError>(&outcome)) {
        return Refuse(err, TerminalText(TextPageErrorText(*refusal)));
    }
    const QString path = FileNameFromBytes(*arguments.output);
    if (WriteMsgFile(std::get<PageMessage>(outcome), path) != FileError::None) {
        return Refuse(err, SendMessage("cannotWrite", {TerminalText(*arguments.output)}));
    }
    return kExitOk;
}

}  // namespace

// An empty result means that the command is neither of the two; nothing has been written then, and
// the caller can go on with the same arguments.
std::optional<int> RunContentCommand(const std::vector<std::string>& arguments,
                                     const LoadSendSettingsFn& load, std::ostream& out,
                                     std::ostream& err) {
    const std::size_t index = CommandIndex(arguments);
    if (index < arguments.size() && arguments[index] == "text") {
        return RunTextCommand(arguments, load, out, err);
    }
    if (index < arguments.size() && arguments[index] == "render") {
        return RunRenderCommand(arguments, load, out, err);
    }
    return std::nullopt;
}

std::optional<ContentArguments> SplitContentArguments(const std::vector<std::string>& arguments,
                                                      std::string& error) {
    ContentArguments split;
    const std::size_t command = CommandIndex(arguments);
    bool linesOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Tested before everything else, so the command's own name does not become a word, even
        // after a "--".
        if (i == command) {
            continue;
        }
        // A lone "-" is a word, as it stands for standard input. After "--" an argument such as
        // "--run" is a line of text too.
        if (linesOnly || argument == "-" || !argument.starts_with("-")) {
            split.words.push_back(argument);
            continue;
        }
        if (argument == "--") {
            linesOnly = true;
        } else if (argument == "--run") {
            split.run = true;
        } else if (argument == "--truncate") {
            split.truncate = true;
        } else if (argument == "--text") {
            split.text = true;
        } else if (argument == "--help" || argument == "-h") {
            split.help = true;
        } else if (TakesValue(argument)) {
            if (i + 1 >= arguments.size()) {
                error = SendMessage("needsValue", {argument});
                return std::nullopt;
            }
            // The value is taken whatever it looks like, even with a leading "-", and the
            // increment keeps the loop from reading it again as an argument.
            const std::string& value = arguments[++i];
            if (argument == "--output" || argument == "-o") {
                split.output = value;
            } else if (argument == "--size") {
                split.size = value;
            } else if (argument == "--scale") {
                split.scale = value;
            } else if (argument == "--at") {
                split.at = value;
            } else {
                // Both are kept here for ContentDisplay and also passed on, because the page
                // command's parser needs them when the text is sent.
                if (argument == "--settings") {
                    split.settingsFile = FileNameFromBytes(value);
                } else if (argument == "--id") {
                    split.id = value;
                }
                split.passed.push_back(argument);
                split.passed.push_back(value);
            }
        } else {
            // Options without a value that are not handled here, unknown ones included, go on to
            // that parser to be judged.
            split.passed.push_back(argument);
        }
    }
    return split;
}

std::optional<TextPageDisplay> ContentDisplay(const ContentArguments& arguments,
                                              const LoadSendSettingsFn& load, int& status,
                                              std::string& error) {
    // A given size wins over an id and needs no settings, so `load` is not called.
    if (arguments.size) {
        const auto display = ParseSize(*arguments.size);
        if (!display) {
            error = SendMessage("badSize", {TerminalText(*arguments.size)});
        }
        return display;
    }
    if (!arguments.id) {
        error = SendMessage("noDimension");
        return std::nullopt;
    }
    const DisplayList list = ParseDisplayList(*arguments.id);
    // A file holds the page for one display: a list of several is refused, and an empty one gives
    // the list's own error.
    if (list.ids.size() != 1) {
        error = list.ids.empty() ? list.error : SendMessage("severalIds");
        return std::nullopt;
    }
    // The table is read after this call, for the configured test and for the dimension. When
    // loading stops, `error` stays empty, which tells the caller to use `status`.
    if (const auto stop = load(arguments.settingsFile)) {
        status = *stop;
        return std::nullopt;
    }
    const int id = list.ids.front();
    if (!DisplayTable[std::size_t(id)].configured()) {
        error = NotConfiguredText(id);
        return std::nullopt;
    }
    return DisplayOf(id);
}

// A "-" among other words is an ordinary line; standing alone it reads standard input to its end.
// Empty lines are kept, and empty input gives no lines.
std::vector<std::string> ContentLines(const std::vector<std::string>& words) {
    if (words.size() != 1 || words.front() != "-") {
        return words;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(std::cin, line);) {
        // getline removes the "\n" but leaves the "\r" of a CRLF ending, which would otherwise
        // become part of the text.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The split is tested before the help flag, so an option without its value is an error even when
// --help is given.
std::variant<ContentArguments, int> ContentArgumentsOrStop(
    const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    auto split = SplitContentArguments(arguments, error);
    if (!split) {
        err << "pavrix-send: " << error << "\n\n" << SendUsage();
        return kExitInvalid;
    }
    if (split->help) {
        out << SendUsage();
        return kExitOk;
    }
    // `split` is an optional, so its content has to be moved explicitly into the variant, or it
    // would be copied.
    return std::move(*split);
}

int RunTextCommand(const std::vector<std::string>& arguments, const LoadSendSettingsFn& load,
                   std::ostream& out, std::ostream& err) {
    const auto content = ContentArgumentsOrStop(arguments, out, err);
    if (const int* stop = std::get_if<int>(&content)) {
        return *stop;
    }
    const ContentArguments* split = &std::get<ContentArguments>(content);
    const std::vector<std::string> lines = ContentLines(split->words);
    if (split->output) {
        return WriteTextOutput(*split, lines, load, err);
    }
    // The page command's own parsing checks the rest, as for a file.
    std::vector<std::string> pageArguments = {"page", "-"};
    // "--id 3 --run" becomes {"page", "-", "--id", "3"}: --run was taken out by the split. The "-"
    // fills the place of a file name, and the lines travel in the request instead.
    pageArguments.insert(pageArguments.end(), split->passed.begin(), split->passed.end());
    const ParsedArguments parsed = ParseSendArguments(pageArguments);
    if (!parsed.request) {
        err << "pavrix-send: " << parsed.error << "\n\n" << SendUsage();
        return kExitInvalid;
    }
    // Has to come before LinkFactory::FromSettings, which builds the links from the loaded
    // settings.
    if (const auto stop = load(parsed.request->settingsFile)) {
        return *stop;
    }
    SendRequest request = *parsed.request;
    request.subcommand = "text";
    request.lines = lines;
    request.truncate = split->truncate;
    const LinkFactory links = LinkFactory::FromSettings(request.tickMs);
    const int status = RunSendRequest(request, links, out, err);
    // The page is run after a send that ended in kExitOk; after any other status the old request
    // is not followed by a second one.
    if (!split->run || status != kExitOk) {
        return status;
    }
    // The same request, links and displays are used again, with the page named as "001" when
    // --page gave none.
    request.subcommand = "run-page";
    request.page = request.page.value_or("001");
    return RunSendRequest(request, links, out, err);
}

// Starts with an empty line so that it can follow other usage text. The options and the size form
// are written out by hand, so a change in SplitContentArguments or ParseSize needs one here too.
std::string ContentUsage() {
    return "\n"
           "Commands that make content:\n"
           "  text --id LIST [--page P] [--run] [--truncate] LINE... | -\n"
           "                         make a page of the lines (standard input's for \"-\")\n"
           "                         for each display from its dimension and send it as\n"
           "                         page does (--dry-run prints its frames); --run runs\n"
           "                         the page once every display has it\n"
           "  text (--size ROWSxCOLUMNS | --id N) --output FILE.msg LINE...\n"
           "                         write the page as a message file instead\n"
           "  render FILE.msg -o FILE.png [--scale N] [--at \"YYYY-MM-DD HH:MM\"]\n"
           "  render --text (--size ROWSxCOLUMNS | --id N) LINE... -o FILE.png\n"
           "  render FILE.srl -o FILE.webp [--size ROWSxCOLUMNS | --id N]\n"
           "                         draw the page as the panel shows it, N pixels per dot\n"
           "                         (default 4), fields at the given time (default now);\n"
           "                         a scrolling message as an animated WebP of one pass\n"
           "                         across a row (30 characters unless a display is named)\n"
           "\n"
           "Markup in a line: {word} sets what follows; {{ and }} are \"{\" and \"}\".\n"
           "  sizes    {normal} {compressed} {normal-bold} {compressed-bold}\n"
           "  colours  {red} {green} {yellow} {3d-red-green} {3d-red-yellow}\n"
           "           {3d-green-red} {3d-green-yellow} {3d-yellow-red} {3d-yellow-green}\n"
           "           {red-on-green} {green-on-red} {shadow-red-green} {shadow-green-red}\n"
           "           {shadow-yellow-red} {shadow-yellow-green} {rainbow} (ignored on a\n"
           "           mono display)\n"
           "  blinking {blink} {steady}\n"
           "  fields   {date} {time} (the panel's clock) {graphic X} (graphic of letter X)\n"
           "  the line {left} {centre} {right}\n"
           "Text starts normal, red and steady, on the left. A line longer than the\n"
           "display holds, an unknown word, a character outside Windows-1252, a \"~\" or\n"
           "a \"<\" before L, S, C, D or G is refused with its line and column (exit\n"
           "status 2, nothing sent); --truncate ends a long line with the last character\n"
           "or field that fits.\n";
}

}  // namespace pavrix
