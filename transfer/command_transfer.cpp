/*
 * Carries one command to one display as a coroutine. Run() refuses a blank entry before it touches
 * the link, then opens the link, gets a page if the command needs one, sends, reports and closes.
 * The row given to the constructor is both the index into the command tables and the Command
 * value, so their orders must agree.
 */
#include "transfer/command_transfer.h"

#include <iterator>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/code_page.h"

namespace pavrix {

namespace {

// Indexed by Command.
constexpr TransferKind kCommandKinds[] = {TransferKind::Poll, TransferKind::Clock,
                                          TransferKind::DeleteAll, TransferKind::DeletePage,
                                          TransferKind::RunPage};

// Takes the page by value so that the copy lives in the coroutine's own frame; a coroutine lambda
// would read its capture from a closure that may be gone by then.
Task<std::optional<std::string>> Given(std::optional<std::string> page) { co_return page; }

}  // namespace

CommandTransfer::AskPage CommandTransfer::KnownPage(std::optional<std::string> page) {
    return [page = std::move(page)] { return Given(page); };
}

CommandTransfer::CommandTransfer(std::unique_ptr<AsyncLink> link, std::string entry, int row,
                                 AskPage askPage, QObject* parent)
    : Transfer(std::move(link), parent),
      m_entry(std::move(entry)),
      m_row(row),
      m_askPage(std::move(askPage)) {
    // A row that names no command runs nothing, and is not logged.
    if (m_row >= 0 && m_row < int(std::size(kCommandKinds))) {
        SetLogSubject(kCommandKinds[m_row], m_entry);
    }
}

Task<TransferResult> CommandTransfer::Run() {
    if (QString::fromStdString(m_entry).trimmed().isEmpty()) {
        ReportTranslated("Empty ID!");
        co_return TransferResult::Refused;
    }
    const int displayId = ParseDisplayIdEntry(m_entry).id;
    const LinkOpenResult opened = co_await link().Open(m_entry);
    if (opened != LinkOpenResult::Opened) {
        ReportOpenFailure(opened, LangTranslate("Command"), PromptIcon::Warning);
        co_return TransferResult::Failed;
    }
    const auto command = static_cast<Command>(m_row);
    // `command` is used only behind this range test: row -1, for one, skips the block below and
    // stays Refused.
    bool run = m_row >= 0 && m_row < int(kCommandTexts.size());
    std::string page;
    if (run && CommandNeedsPage(command)) {
        std::optional<std::string> asked;
        if (m_askPage) {
            asked = co_await m_askPage();
        }
        // No callback or no answer stops the command, but an empty string counts as an answer and
        // is passed on.
        run = asked.has_value();
        page = asked.value_or(std::string());
        SetLogItem(FromCp1252(page));
    }
    TransferResult result = TransferResult::Refused;
    if (run) {
        const CommandReport report =
            co_await RunCommand(link(), command, displayId, page, QDateTime::currentDateTime());
        if (report.shown) {
            const QString detail =
                report.success ? QString()
                               : FailureDetail(displayId,
                                               LangText("Message", "msgStepCommand",
                                                        QStringLiteral("the command frame")),
                                               kFrameAttempts);
            Report({report.text, report.title, report.icon, detail});
        }
        // Sent means that the command did not fail but was not confirmed either.
        result = !report.success    ? TransferResult::Failed
                 : report.confirmed ? TransferResult::Succeeded
                                    : TransferResult::Sent;
    }
    // A declined page also arrives here, so the link opened above is still closed.
    Conclude(result);
    co_await link().Pause(kPauseBeforeCloseMs);
    co_await link().Close();
    co_return result;
}

}  // namespace pavrix
