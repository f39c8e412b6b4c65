// The command line of pavrix-send.
#pragma once

#include <QString>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/fleet_run.h"

namespace pavrix {

inline constexpr int kExitOk = 0;       // acknowledged, or reported as done
inline constexpr int kExitFailed = 1;   // the transfer or the link failed
inline constexpr int kExitInvalid = 2;  // usage, display, page, letter, row, file or dimension

struct SendRequest {
    // list, ports, status, poll, clock, delete-all, delete-page, run-page, page, schedule,
    // scroll, text
    std::string subcommand;
    QString
        file;  // page: the message file; schedule: the schedule file; scroll: the scrolling file
    QString settingsFile;  // empty: pavrix.ini of the settings folder
    bool dryRun = false;
    bool help = false;
    bool version = false;
    int tickMs = 100;             // real milliseconds between two ticks of the 100 ms timer
    std::optional<int> id;        // the display when --id names exactly one
    std::vector<int> ids;         // the displays of --id, in ascending order, each once
    std::vector<QString> groups;  // --group, each given: groups of the settings file
    bool all = false;             // --all: every configured display but 0
    int parallel = kDefaultFleetParallel;  // TCP transfers at once
    bool json = false;                     // status: one JSON array
    std::optional<std::string> page;       // page: "001" when not given
    std::string letter = "A";              // schedule: the schedule number, as typed
    std::string row = "1";                 // scroll: the row, as typed
    std::map<int, QString> displayFiles;   // page: a message file of a display's own
    std::vector<std::string> lines;        // text: the lines of the page, with their markup
    bool truncate = false;                 // text: a long line ends where the display does
    QString textFolder;  // text: where each display's page is made; empty: the temporary folder
    QString server;      // --server: the sign server's URL; empty: PAVRIX_SERVER or none
    QString tokenFile;   // --token-file: the server's bearer token
};

// The request, or the reason the command line is wrong.
struct ParsedArguments {
    std::optional<SendRequest> request;
    std::string error;
};

// The displays of a list of IDs and ranges ("1,3,10-20"), ascending and each
// once, or the reason it names none.
struct DisplayList {
    std::vector<int> ids;
    std::string error;
};

DisplayList ParseDisplayList(std::string_view text);

// One option of the command line: what --help says of it, which commands take
// it and what it sets. --help and the shell completions are made from the
// table of them, so that neither falls behind the parser.
struct SendOption {
    std::string_view name;      // "--id"
    std::string_view alias;     // "-h", or empty
    std::string_view argument;  // what its value is ("LIST"); empty for a switch
    std::string_view help;      // its lines in --help, '\n' between them
    std::string_view commands;  // the commands that take it, blank separated; empty: every one
    // Sets the request from the value: the reason the value is refused, or
    // empty. None for the options that text and render read themselves.
    std::string (*apply)(SendRequest& request, const std::string& value);

    bool takesValue() const { return !argument.empty(); }
    bool takenBy(std::string_view command) const;
};

std::span<const SendOption> SendOptions();

// The option that `word` names (its name or alias), or none.
const SendOption* FindSendOption(std::string_view word);

// Every command, in the order of --help.
std::vector<std::string_view> SendCommandNames();

ParsedArguments ParseSendArguments(const std::vector<std::string>& arguments);

std::string SendUsage();

}  // namespace pavrix
