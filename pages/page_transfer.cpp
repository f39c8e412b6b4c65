#include "pages/page_transfer.h"

#include <exception>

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
    SetLogSubject(TransferKind::Page, m_entry, m_path);
}

Task<TransferResult> PageTransfer::Run() {
    QString refusal;
    QString refusalDetail;
    try {
        refusal = PageSendRefusal(m_path, m_entry, m_pageText,
                                  m_dimensionDetail ? &refusalDetail : nullptr);
    } catch (const std::exception&) {
        refusal = LangTranslate(QStringLiteral("Error in opening file")) + QLatin1Char('!');
    }
    if (!refusal.isEmpty()) {
        // The file's refusal comes first: beside it, what is there instead;
        // a dimension that does not match names both.
        if (refusalDetail.isEmpty() && !IsExistingFile(m_path)) {
            refusalDetail = FileNotFoundDetail(m_path);
        }
        Report({refusal, QString(), PromptIcon::None, refusalDetail});
        co_return TransferResult::Refused;
    }
    const PageDestination destination = ReadPageDestination(m_entry);
    if (link().kind() == LinkKind::None) {
        co_return TransferResult::Refused;
    }
    // A file that makes no frames is refused before the link opens.
    QString unsendable;
    try {
        unsendable = MsgFileFramesRefusal(m_path, destination.id, PageDigits(m_pageText),
                                          destination.rows, destination.columns);
    } catch (const std::exception&) {
        unsendable = QStringLiteral("it cannot be read");
    }
    if (!unsendable.isEmpty()) {
        // The status tells the reading, as the download's does.
        SetStatus(QStringLiteral("Reading ") + m_path);
        ReportTranslated(
            "Transmission failure!",
            QStringLiteral("Cannot send the message file %1: %2.").arg(m_path, unsendable));
        co_return TransferResult::Refused;
    }
    LinkOpenResult opened = link().kind() == LinkKind::Serial ? LinkOpenResult::SerialFailed
                                                              : LinkOpenResult::TcpFailed;
    try {
        opened = co_await link().Open(m_entry);
    } catch (const std::exception&) {
    }
    if (opened != LinkOpenResult::Opened) {
        ReportOpenFailure(opened);
        co_return TransferResult::Failed;
    }
    const SendStatus status = [this](const QString& text) { SetStatus(text); };
    int failedLine = 0;
    bool sent = false;
    try {
        sent = co_await SendMsgFile(link(), status, m_path, destination.id, PageDigits(m_pageText),
                                    destination.rows, destination.columns, m_frames, &failedLine);
    } catch (const std::exception&) {
        sent = false;
    }
    QString detail;
    if (!sent) {
        detail =
            failedLine > 0
                ? FailureDetail(destination.id,
                                LangText("Message", "msgStepLine", QStringLiteral("line %1 of %2"))
                                    .arg(failedLine)
                                    .arg(destination.rows),
                                kFrameAttempts)
                : LangText("Message", "msgDetailUnfit",
                           QStringLiteral("Display %1: the message file %2 does not fit the "
                                          "display or cannot be read."))
                      .arg(destination.id)
                      .arg(m_path);
    }
    ReportTranslated(sent ? "Transmission finished!" : "Transmission failure!", detail);
    Conclude(sent ? TransferResult::Succeeded : TransferResult::Failed);
    co_await link().Close();
    co_return sent ? TransferResult::Succeeded : TransferResult::Failed;
}

}  // namespace pavrix
