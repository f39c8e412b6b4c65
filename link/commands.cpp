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

const CommandTexts& TextsOf(Command command) { return kTexts[static_cast<int>(command)]; }

CommandReport Report(bool success, const QString& text, const QString& title) {
    return {true, success, text, title, success ? PromptIcon::Information : PromptIcon::Warning};
}

CommandReport RunSetClock(FrameLink& link, int displayId, const QDateTime& now) {
    if (link.kind() == LinkKind::None) {
        return {};
    }
    link.DiscardInput();
    link.Send(*CommandFrame(Command::SetClock, displayId, {}, now));
    if (link.kind() == LinkKind::Tcp) {
        return Report(true, LangTranslate("Set Clock Finished!"), LangTranslate("Command"));
    }
    // The panel's answer does not change what the operator is told.
    link.WaitAck(displayId);
    return Report(true, LangTranslate("Set clock is done!"), LangTranslate("Command"));
}

}  // namespace

bool CommandNeedsPage(Command command) {
    return command == Command::DeletePage || command == Command::RunPage;
}

std::string PageDigits(std::string_view pageText) { return PatternDigits(pageText, 3); }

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
    if (CommandNeedsPage(command) && HoldsControlCharacter(pageText)) {
        return std::nullopt;
    }
    std::string frame;
    if (command == Command::SetClock) {
        frame = "<T" + ClockDigits(now) + ">";
    } else {
        frame = AddressPrefix(displayId) + TextsOf(command).frameBody;
        if (CommandNeedsPage(command)) {
            frame += PageDigits(pageText) + ">";
        }
    }
    return frame.append(kFrameEnd);
}

bool ExchangeFrame(FrameLink& link, int displayId, const std::string& frame, int attempts,
                   const ExchangeSteps& steps) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (steps.beforeAttempt) {
            steps.beforeAttempt();
        }
        // An answer that came before the frame answers nothing it asked.
        link.DiscardInput();
        // A frame that cannot be written is a failed attempt, like a missing answer.
        if (link.Send(frame)) {
            if (steps.pauseBeforeAck > 0) {
                link.Pause(steps.pauseBeforeAck);
            }
            if (link.WaitAck(displayId)) {
                return true;
            }
        }
        if (steps.pauseAfterFailure) {
            link.Pause(LinkSettings.DelayPeriod);
        }
    }
    return false;
}

CommandReport RunCommand(FrameLink& link, Command command, int displayId, std::string_view pageText,
                         const QDateTime& now) {
    if (command == Command::SetClock) {
        return RunSetClock(link, displayId, now);
    }
    const CommandTexts& texts = TextsOf(command);
    const std::optional<std::string> frame = CommandFrame(command, displayId, pageText, now);
    if (!frame || !ExchangeFrame(link, displayId, *frame)) {
        return Report(false, LangTranslate(texts.failureText), LangTranslate("Command"));
    }
    QString text = LangTranslate(texts.successText);
    if (CommandNeedsPage(command)) {
        // The message shows the page as typed, the frame its digits.
        text = LangTranslate("Page") + ' ' + FromCp1252(pageText) + ' ' + text;
    }
    return Report(true, text, LangTranslate(texts.successTitle));
}

}  // namespace pavrix
