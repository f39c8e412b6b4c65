/*
 * Carries one page download from its checks to the closing of the link. Run refuses what it can
 * before opening: first by the file, entry and page number, then by a link of kind None, then by a
 * trial build of the frames. Only then does it open the link and hand over to Download, which
 * sends the frames, reports the outcome and closes. The path, entry and page text set at
 * construction serve every step.
 */
#include "pages/page_transfer.h"

#include <exception>
#include <optional>

#include "lang/lang_file.h"
#include "link/commands.h"
#include "pages/page_send_checks.h"

namespace pavrix {

PageTransfer::PageTransfer(std::unique_ptr<AsyncLink> link, QString path, std::string entry,
                           std::string pageText, QObject* parent)
    : Transfer(std::move(link), parent),
      m_path(std::move(path)),
      m_entry(std::move(entry)),
      m_pageText(std::move(pageText)) {
    // Uses the members, since the parameters of the same content have been moved from by now.
    SetLogSubject(TransferKind::Page, m_entry, m_path);
}

std::optional<TransferMessage> PageTransfer::FileRefusal() const {
    QString refusal;
    QString refusalDetail;
    try {
        // Without NameDimensionsInDetail a null pointer goes in, so a dimension mismatch leaves
        // the detail empty.
        refusal = PageSendRefusal(m_path, m_entry, m_pageText,
                                  m_dimensionDetail ? &refusalDetail : nullptr);
    } catch (const std::exception&) {
        refusal = LangTranslate(QStringLiteral("Error in opening file")) + QLatin1Char('!');
    }
    if (refusal.isEmpty()) {
        return std::nullopt;
    }
    // The file's refusal comes first: beside it, what is there instead;
    // a dimension that does not match names both.
    if (refusalDetail.isEmpty() && !IsExistingFile(m_path)) {
        refusalDetail = FileNotFoundDetail(m_path);
    }
    return TransferMessage{refusal, QString(), PromptIcon::None, refusalDetail};
}

// Builds every frame into a store that is then dropped, just to learn whether it can be done;
// m_frames stays untouched. SendMsgFile reads the file and builds again, so a file changed in
// between can still fail there.
bool PageTransfer::RefuseUnsendable(const PageDestination& destination) {
    QString unsendable;
    try {
        unsendable = MsgFileFramesRefusal(m_path, destination.id, PageDigits(m_pageText),
                                          destination.rows, destination.columns);
    } catch (const std::exception&) {
        // An exception becomes a reason like the others, so it is reported and ends in a refusal.
        unsendable = QStringLiteral("it cannot be read");
    }
    if (unsendable.isEmpty()) {
        return false;
    }
    // The status tells the reading, as the download's does.
    SetStatus(QStringLiteral("Reading ") + m_path);
    ReportTranslated(
        "Transmission failure!",
        QStringLiteral("Cannot send the message file %1: %2.").arg(m_path, unsendable));
    return true;
}

Task<TransferResult> PageTransfer::Run() {
    // Comes before the link is looked at, so a bad file is reported even when the link is of kind
    // None.
    if (const std::optional<TransferMessage> refusal = FileRefusal()) {
        Report(*refusal);
        co_return TransferResult::Refused;
    }
    const PageDestination destination = ReadPageDestination(m_entry);
    if (link().kind() == LinkKind::None) {
        co_return TransferResult::Refused;
    }
    if (RefuseUnsendable(destination)) {
        co_return TransferResult::Refused;
    }
    if (!co_await OpenOrReport(m_entry)) {
        co_return TransferResult::Failed;
    }
    co_return co_await Download(destination);
}

// Takes the destination by value: the coroutine keeps its own copy while it is suspended. `status`
// and `failedLine` likewise live in the coroutine until the send ends.
Task<TransferResult> PageTransfer::Download(PageDestination destination) {
    const SendStatus status = [this](const QString& text) { SetStatus(text); };
    int failedLine = 0;
    bool sent = false;
    try {
        sent = co_await SendMsgFile(link(), status, m_path, destination.id, PageDigits(m_pageText),
                                    destination.rows, destination.columns, m_frames, &failedLine);
    } catch (const std::exception&) {
        // The handler only notes the failure, as co_await is not allowed inside one; reporting and
        // closing follow below for both outcomes.
        sent = false;
    }
    ReportTranslated(sent ? "Transmission finished!" : "Transmission failure!",
                     sent ? QString() : FailureText(destination, failedLine));
    const TransferResult result = sent ? TransferResult::Succeeded : TransferResult::Failed;
    Conclude(result);
    // Reached after success, a failed line or an exception from the send, so each of these paths
    // closes the link.
    co_await link().Close();
    co_return result;
}

QString PageTransfer::FailureText(const PageDestination& destination, int failedLine) const {
    if (failedLine > 0) {
        return FailureDetail(destination.id,
                             LangText("Message", "msgStepLine", QStringLiteral("line %1 of %2"))
                                 .arg(failedLine)
                                 .arg(destination.rows),
                             kFrameAttempts);
    }
    return LangText("Message", "msgDetailUnfit",
                    QStringLiteral("Display %1: the message file %2 does not fit the "
                                   "display or cannot be read."))
        .arg(destination.id)
        .arg(m_path);
}

}  // namespace pavrix
