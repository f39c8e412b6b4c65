// The control commands: their frames, the five-attempt exchange, the results.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/async_link.h"
#include "link/transfer_task.h"
#include "platform/prompts.h"

namespace pavrix {

// In the order of the command list; the position selects the command.
enum class Command { Polling, SetClock, DeleteAll, DeletePage, RunPage };
inline constexpr std::array<const char*, 5> kCommandTexts = {"Polling", "Set Clock", "Delete All",
                                                             "Delete Page", "Run page"};

// Delete Page and Run page act on the page the operator names.
bool CommandNeedsPage(Command command);

// The page field of a frame: the trimmed text, a number rounded and written
// with at least three digits (5 -> 005), any other text unchanged.
std::string PageDigits(std::string_view pageText);

// Year of the century, month, day, weekday (0 = Sunday), hour, minute, second.
std::string ClockDigits(const QDateTime& local);

// The whole frame of a command, CR LF included; Set Clock has no address
// prefix. None for a page text that holds a control character.
std::optional<std::string> CommandFrame(Command command, int displayId, std::string_view pageText,
                                        const QDateTime& now);

inline constexpr int kFrameAttempts = 5;

// What an exchange does around its attempts. Commands pause after a failed
// attempt; a page download retries at once and reports each attempt.
struct ExchangeSteps {
    bool pauseAfterFailure = true;        // LinkSettings.DelayPeriod
    std::function<void()> beforeAttempt;  // runs before every attempt when set
    int pauseBeforeAck = 0;               // milliseconds between the frame and its wait
};

// Sends the frame until it is acknowledged, at most `attempts` times, with a
// pause of LinkSettings.DelayPeriod after each failed attempt unless `steps`
// says otherwise. Each attempt is counted on the link (mostAttempts).
Task<bool> ExchangeFrame(AsyncLink& link, int displayId, std::string frame,
                         int attempts = kFrameAttempts, ExchangeSteps steps = {});
// What the operator is told at the end of a command.
struct CommandReport {
    bool shown = false;      // false: the command ends without a message
    bool success = false;    // acknowledged (Set Clock: done)
    bool confirmed = false;  // the display acknowledged it
    QString text;            // translated
    QString title;           // translated
    PromptIcon icon = PromptIcon::None;
};

// Runs one command over an open link: the exchange (Set Clock: one frame, an
// acknowledgement wait only on the serial link, which confirms it) and its
// report. A page text
// that no frame may carry sends nothing and fails the command.
Task<CommandReport> RunCommand(AsyncLink& link, Command command, int displayId,
                               std::string pageText, QDateTime now);

}  // namespace pavrix
