/*
 * Builds the command frames for the panel and runs them over any AsyncLink. RunCommand makes the
 * frame, lets ExchangeFrame repeat sending and waiting until an acknowledgement comes or the
 * attempts run out, and words the result for the operator. Setting the clock takes a separate path
 * with a single attempt.
 */
#include "link/commands.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cstdio>

#include "core/numeric_value.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/link_frames.h"
#include "platform/blanks.h"
#include "platform/code_page.h"

namespace pavrix {

namespace {

// Keeps the last two digits: 2025 gives "25" and 7 gives "07".
std::string TwoDigits(int value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

struct CommandTexts {
    const char* frameBody;  // after the prefix; the page digits follow when it needs a page
    const char* successText;
    const char* failureText;
    const char* successTitle;
};

// Indexed by Command.
constexpr CommandTexts kTexts[] = {
    {"<?>", "Command is sent successfully!", "Polling error!", "Command"},
    {"<T", "", "", "Command"},
    {"<D*>", "All pages are deleted!", "Transmission error!", "Command"},
    {"<D", "is deleted.", "Transmission error!", "Command"},
    {"<RP", "is running.", "Transmission error!", "Run page"},
};

// The enumerator's value is the row number, unchecked, so a new Command needs its row at the
// matching place in kTexts.
const CommandTexts& TextsOf(Command command) { return kTexts[static_cast<int>(command)]; }

// A failure is never confirmed, whatever the caller passes; `confirmed` matters only for a
// success.
CommandReport Report(bool success, const QString& text, const QString& title,
                     bool confirmed = true) {
    return {true, success, success && confirmed,
            text, title,   success ? PromptIcon::Information : PromptIcon::Warning};
}

Task<CommandReport> RunSetClock(AsyncLink& link, int displayId, QDateTime now) {
    if (link.kind() == LinkKind::None) {
        co_return CommandReport{};
    }
    link.DiscardInput();
    link.NoteAttempt(1);
    // The frame holds a value here, because CommandFrame returns nothing only for commands that
    // need a page.
    co_await link.Send(*CommandFrame(Command::SetClock, displayId, {}, now));
    // Over TCP no answer is awaited, so the report is a success that is not confirmed.
    if (link.kind() == LinkKind::Tcp) {
        co_return Report(true, LangTranslate("Set Clock Finished!"), LangTranslate("Command"),
                         false);
    }
    // The panel's answer does not change what the operator is told, only
    // whether the clock counts as confirmed.
    const bool acknowledged = co_await link.WaitAck(displayId);
    co_return Report(true, LangTranslate("Set clock is done!"), LangTranslate("Command"),
                     acknowledged);
}

}  // namespace

bool CommandNeedsPage(Command command) {
    return command == Command::DeletePage || command == Command::RunPage;
}

std::string PageDigits(std::string_view pageText) { return PatternDigits(pageText, 3); }

// Yields 13 digits: year, month, day, weekday, hour, minute, second. Sunday 9 March 2025 at
// 08:05:07 gives "250309", "0" and "080507".
std::string ClockDigits(const QDateTime& local) {
    const QDate date = local.date();
    const QTime time = local.time();
    // Qt counts Monday as 1 and Sunday as 7; the panel counts Sunday as 0.
    const int weekday = date.dayOfWeek() % 7;
    return TwoDigits(date.year()) + TwoDigits(date.month()) + TwoDigits(date.day()) +
           char('0' + weekday) + TwoDigits(time.hour()) + TwoDigits(time.minute()) +
           TwoDigits(time.second());
}

std::optional<std::string> CommandFrame(Command command, int displayId, std::string_view pageText,
                                        const QDateTime& now) {
    // A page text with control characters is refused before a frame is built; other commands
    // ignore the page text.
    if (CommandNeedsPage(command) && HoldsControlCharacter(pageText)) {
        return std::nullopt;
    }
    std::string frame;
    if (command == Command::SetClock) {
        // The clock frame carries no address prefix, so displayId plays no part in it.
        frame = "<T" + ClockDigits(now) + ">";
    } else {
        frame = AddressPrefix(displayId) + TextsOf(command).frameBody;
        if (CommandNeedsPage(command)) {
            // The row leaves the body open for the digits: with "012", "<D" becomes "<D012>",
            // whereas "<D*>" is already closed in its row.
            frame += PageDigits(pageText) + ">";
        }
    }
    return frame.append(kFrameEnd);
}

// Returns true at the first acknowledgement, and false without sending when attempts is 0 or the
// link is stopped. The frame and steps are taken by value so that they live as long as the
// coroutine; the link is a reference and must outlive it.
Task<bool> ExchangeFrame(AsyncLink& link, int displayId, std::string frame, int attempts,
                         ExchangeSteps steps) {
    for (int attempt = 0; attempt < attempts && !link.stopped(); ++attempt) {
        link.NoteAttempt(attempt + 1);
        if (steps.beforeAttempt) {
            steps.beforeAttempt();
        }
        // An answer that came before the frame answers nothing it asked.
        link.DiscardInput();
        // A frame that cannot be written is a failed attempt, like a missing answer.
        if (co_await link.Send(frame)) {
            if (steps.pauseBeforeAck > 0) {
                co_await link.Pause(steps.pauseBeforeAck);
            }
            if (co_await link.WaitAck(displayId)) {
                co_return true;
            }
        }
        // The pause follows each failed attempt, the last one included.
        if (steps.pauseAfterFailure) {
            co_await link.Pause(LinkSettings.DelayPeriod);
        }
    }
    co_return false;
}

Task<CommandReport> RunCommand(AsyncLink& link, Command command, int displayId,
                               std::string pageText, QDateTime now) {
    if (command == Command::SetClock) {
        co_return co_await RunSetClock(link, displayId, now);
    }
    const CommandTexts& texts = TextsOf(command);
    const std::optional<std::string> frame = CommandFrame(command, displayId, pageText, now);
    // A refused page text short-circuits the test, so the link is not touched and the operator
    // gets the command's failure text.
    if (!frame || !co_await ExchangeFrame(link, displayId, *frame)) {
        co_return Report(false, LangTranslate(texts.failureText), LangTranslate("Command"));
    }
    QString text = LangTranslate(texts.successText);
    // For DeletePage with "5" typed, the English message reads "Page 5 is deleted."
    if (CommandNeedsPage(command)) {
        // The message shows the page as typed, the frame its digits.
        text = LangTranslate("Page") + ' ' + FromCp1252(pageText) + ' ' + text;
    }
    co_return Report(true, text, LangTranslate(texts.successTitle));
}

}  // namespace pavrix
