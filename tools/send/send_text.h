// The commands of pavrix-send that make content from text and pictures of
// content: "text" and "render".
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "pages/text_page.h"

namespace pavrix {

// Loads the settings file (empty: the default one) and the language file; an
// exit status when the tool must stop.
using LoadSendSettingsFn = std::function<std::optional<int>(const QString& settingsFile)>;

// Runs "text" or "render"; nothing when the arguments name another command.
std::optional<int> RunContentCommand(const std::vector<std::string>& arguments,
                                     const LoadSendSettingsFn& load, std::ostream& out,
                                     std::ostream& err);

int RunTextCommand(const std::vector<std::string>& arguments, const LoadSendSettingsFn& load,
                   std::ostream& out, std::ostream& err);
int RunRenderCommand(const std::vector<std::string>& arguments, const LoadSendSettingsFn& load,
                     std::ostream& out, std::ostream& err);

// What the two commands share: the arguments that are neither options nor
// their values (the lines, or the file), their own options, and the rest.
struct ContentArguments {
    std::vector<std::string> words;     // after the command
    std::vector<std::string> passed;    // options for the page command, as given
    std::optional<std::string> output;  // --output / -o
    std::optional<std::string> size;    // --size ROWSxCOLUMNS
    std::optional<std::string> scale;   // --scale N
    std::optional<std::string> at;      // --at "YYYY-MM-DD HH:MM"
    QString settingsFile;               // --settings
    std::optional<std::string> id;      // --id, as given
    bool run = false;                   // --run
    bool truncate = false;              // --truncate
    bool text = false;                  // --text (render)
    bool help = false;
};

std::optional<ContentArguments> SplitContentArguments(const std::vector<std::string>& arguments,
                                                      std::string& error);

// The arguments split, or the exit status that ends the command before it
// starts: a usage error (with the usage on `err`) or --help (on `out`).
std::variant<ContentArguments, int> ContentArgumentsOrStop(
    const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The display of a text page: --size ROWSxCOLUMNS (tri-colour), else the one
// display of --id from the settings; nothing, with the reason, otherwise.
std::optional<TextPageDisplay> ContentDisplay(const ContentArguments& arguments,
                                              const LoadSendSettingsFn& load, int& status,
                                              std::string& error);

// The lines of the words: those given, or standard input's for a lone "-".
std::vector<std::string> ContentLines(const std::vector<std::string>& words);

std::string ContentUsage();

}  // namespace pavrix
