/*
 * Polls one display and turns what happens into a state, a round trip or a cause, and a status
 * text. Run clears the results of an earlier run, opens the link, exchanges one poll frame and
 * stores the outcome before it calls Conclude, so that receivers of that signal can read it. The
 * link is closed only after that. When the link does not open, Run returns early and the base
 * class emits the conclusion from Finish.
 */
#include "transfer/status_transfer.h"

#include <QDateTime>
#include <QElapsedTimer>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "transfer/command_transfer.h"

namespace pavrix {

const char* DisplayStateText(DisplayState state) {
    switch (state) {
        case DisplayState::Online:
            return "online";
        case DisplayState::NoAnswer:
            return "no answer";
        case DisplayState::CannotConnect:
            return "cannot connect";
        case DisplayState::PortError:
            return "port error";
        case DisplayState::ConnectionClosed:
            return "connection closed";
    }
    // Reached only by a value outside the enumerators.
    return "no answer";
}

StatusTransfer::StatusTransfer(std::unique_ptr<AsyncLink> link, std::string entry, QObject* parent)
    : Transfer(std::move(link), parent), m_entry(std::move(entry)) {}

QString StatusTransfer::UnansweredCause(int displayId) const {
    const QString step = LangText("Message", "msgStepCommand", QStringLiteral("the command frame"));
    // The cast is needed because link() has no const overload; only the attempt count is read.
    return FailureDetail(displayId, step, const_cast<StatusTransfer*>(this)->link().mostAttempts());
}

Task<TransferResult> StatusTransfer::Run() {
    m_state = DisplayState::NoAnswer;
    m_roundTripMs.reset();
    m_cause.clear();
    const int displayId = ParseDisplayIdEntry(m_entry).id;
    const LinkOpenResult opened = co_await link().Open(m_entry);
    if (opened != LinkOpenResult::Opened) {
        m_state = opened == LinkOpenResult::SerialFailed ? DisplayState::PortError
                                                         : DisplayState::CannotConnect;
        m_cause = link().failureCause();
        SetStatus(QLatin1String(DisplayStateText(m_state)));
        co_return TransferResult::Failed;
    }
    // The round trip of the attempt that was answered: from its frame on.
    QElapsedTimer attempt;
    ExchangeSteps steps;
    // Restarts the clock for each attempt, so a second attempt answered after 40 ms counts 40 ms,
    // without the wait for the first.
    steps.beforeAttempt = [&attempt] { attempt.start(); };
    const std::optional<std::string> poll =
        CommandFrame(Command::Polling, displayId, {}, QDateTime::currentDateTime());
    // Without a poll frame nothing is exchanged, and the display counts as unanswered.
    const bool answered =
        poll && co_await ExchangeFrame(link(), displayId, *poll, kFrameAttempts, steps);
    if (answered) {
        m_state = DisplayState::Online;
        // No panel answers display 0: nothing came back to time.
        if (displayId != 0) {
            // Nanoseconds to milliseconds: 12500000 becomes 12.5.
            m_roundTripMs = double(attempt.nsecsElapsed()) / 1e6;
        }
    } else {
        // A display that hung up is there but refuses the poll: not silent.
        m_state = link().closedByPeer() ? DisplayState::ConnectionClosed : DisplayState::NoAnswer;
        m_cause = UnansweredCause(displayId);
    }
    SetStatus(QLatin1String(DisplayStateText(m_state)));
    // A receiver may destroy the transfer here; Conclude then throws, and the closing steps below
    // do not run.
    Conclude(answered ? TransferResult::Succeeded : TransferResult::Failed);
    co_await link().Pause(CommandTransfer::kPauseBeforeCloseMs);
    co_await link().Close();
    co_return answered ? TransferResult::Succeeded : TransferResult::Failed;
}

}  // namespace pavrix
