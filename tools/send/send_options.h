// The command line of pavrix-send.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace pavrix {

inline constexpr int kExitOk = 0;       // acknowledged, or reported as done
inline constexpr int kExitFailed = 1;   // the transfer or the link failed
inline constexpr int kExitInvalid = 2;  // usage, display, page, letter, row, file or dimension

struct SendRequest {
    // list, ports, poll, clock, delete-all, delete-page, run-page, page, schedule, scroll
    std::string subcommand;
    QString
        file;  // page: the message file; schedule: the schedule file; scroll: the scrolling file
    QString settingsFile;  // empty: pavrix.ini of the settings folder
    bool dryRun = false;
    bool help = false;
    int tickMs = 100;  // real milliseconds between two ticks of the 100 ms timer
    std::optional<int> id;
    std::optional<std::string> page;  // page: "001" when not given
    std::string letter = "A";         // schedule: the schedule number, as typed
    std::string row = "1";            // scroll: the row, as typed
};

// The request, or the reason the command line is wrong.
struct ParsedArguments {
    std::optional<SendRequest> request;
    std::string error;
};

ParsedArguments ParseSendArguments(const std::vector<std::string>& arguments);

std::string SendUsage();

}  // namespace pavrix
