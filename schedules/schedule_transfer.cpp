/*
 * Sends one schedule file to one display as a coroutine. Run wraps Download and turns an exception
 * into a failed result. Download takes the input through Refusal before it opens the link, leaves
 * the sending to SendSchFile, then reports, concludes and closes the link. Refused stands for a
 * download turned down before any frame went out, Failed for a link that did not open, a frame
 * without acknowledgement or an exception.
 */
#include "schedules/schedule_transfer.h"

#include <exception>

#include "lang/lang_file.h"
#include "link/commands.h"
#include "pages/page_send_checks.h"
#include "schedules/schedule_file.h"
#include "schedules/schedule_transmission.h"

namespace pavrix {

ScheduleTransfer::ScheduleTransfer(std::unique_ptr<AsyncLink> link, QString path, std::string entry,
                                   std::string scheduleNumber,
                                   std::optional<ScheduleDimension> dimension, QObject* parent)
    : Transfer(std::move(link), parent),
      m_path(std::move(path)),
      m_entry(std::move(entry)),
      m_scheduleNumber(std::move(scheduleNumber)),
      m_dimension(dimension) {
    SetLogSubject(TransferKind::Schedule, m_entry, m_path);
}

// The first check that fails decides the message, and an empty string lets the download go on. The
// entry is known to be non-empty by the time ReadPageDestination gets it.
QString ScheduleTransfer::Refusal() const {
    if (!IsExistingFile(m_path)) {
        return LangTranslate(QStringLiteral("File not found"));
    }
    if (m_entry.empty()) {
        return LangTranslate(QStringLiteral("No ID Selected!"));
    }
    ScheduleDimension file;
    if (m_dimension) {
        // The header is read here only when the constructor got no dimension, so the opening error
        // can arise only in that case.
        file = *m_dimension;
    } else if (!CheckSchFileHeader(m_path, file.rows, file.columns)) {
        return LangTranslate(QStringLiteral("Error in opening file")) + QLatin1Char('!');
    }
    // The file itself is read by the download, which checks every message
    // file against the schedule's dimension as well.
    const PageDestination destination = ReadPageDestination(m_entry);
    // Both numbers must agree: a schedule of 2 rows and 16 columns is refused for a display of 2
    // rows and 20 columns.
    if (file.rows != destination.rows || file.columns != destination.columns) {
        return LangTranslate(QStringLiteral("Dimension not matched!"));
    }
    return QString();
}

Task<TransferResult> ScheduleTransfer::Run() {
    bool platformError = false;
    TransferResult result = TransferResult::Failed;
    try {
        result = co_await Download();
    } catch (const std::exception&) {
        // Only a flag is set here because C++ forbids co_await inside a catch handler, and closing
        // the link needs one.
        platformError = true;
    }
    if (!platformError) {
        co_return result;
    }
    // An error that the platform raised: it is taken for one of the link that
    // the send mode names, which is closed.
    switch (link().kind()) {
        case LinkKind::Serial:
            ReportTranslated("Comm port setting error");
            break;
        case LinkKind::Tcp:
            ReportTranslated("IP address invaild or null");
            break;
        case LinkKind::None:
            break;
    }
    Conclude(TransferResult::Failed);
    co_await link().Close();
    co_return TransferResult::Failed;
}

Task<TransferResult> ScheduleTransfer::Download() {
    if (const QString refusal = Refusal(); !refusal.isEmpty()) {
        Report({refusal, QString(), PromptIcon::None,
                IsExistingFile(m_path) ? QString() : FileNotFoundDetail(m_path)});
        co_return TransferResult::Refused;
    }
    // Comes after Refusal, so wrong input is still reported when there is no link; the missing
    // link itself ends the download without a message here.
    if (link().kind() == LinkKind::None) {
        co_return TransferResult::Refused;
    }
    if (!co_await OpenOrReport(m_entry)) {
        co_return TransferResult::Failed;
    }
    const int displayId = ReadPageDestination(m_entry).id;
    const SendStatus status = [this](const QString& text) { SetStatus(text); };
    const SendNotice notice = [this](const QString& text) {
        Report({text, QString(), PromptIcon::None, QString()});
    };
    // Both texts live in this coroutine's frame, which outlasts the awaited call that fills them
    // through pointers.
    QString failedStep;
    QString refusal;
    const ScheduleSendResult sent = co_await SendSchFile(link(), status, notice, m_path, displayId,
                                                         m_scheduleNumber, &failedStep, &refusal);
    TransferResult result = TransferResult::Succeeded;
    if (sent == ScheduleSendResult::Sent) {
        ReportTranslated(link().kind() == LinkKind::Tcp
                             ? "Schedules file is sent successfully through network"
                             : "Transmission finished!");
    } else {
        // A refusal of the download sent nothing: its input was wrong.
        result =
            sent == ScheduleSendResult::Refused ? TransferResult::Refused : TransferResult::Failed;
        // An unacknowledged page or schedule frame fills failedStep; a refusal leaves it empty and
        // may fill the other text. Both can be empty, for example when a notice has already named
        // the wrong message file.
        ReportTranslated(
            "Transmission failure!",
            !failedStep.isEmpty() ? FailureDetail(displayId, failedStep, kFrameAttempts) : refusal);
    }
    Conclude(result);
    co_await link().Close();
    co_return result;
}

}  // namespace pavrix
