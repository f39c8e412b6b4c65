#include "scrolling/shift_transfer.h"

#include <cstdint>
#include <exception>
#include <optional>

#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/link_frames.h"
#include "pages/page_send_checks.h"
#include "platform/file_errors.h"
#include "scrolling/shift_file.h"
#include "scrolling/shift_transmission.h"

namespace pavrix {

namespace {

QString Translated(const char* english, bool exclamation = false) {
    QString text = LangTranslate(QLatin1String(english));
    if (exclamation) {
        text += QLatin1Char('!');
    }
    return text;
}

// Why the content line cannot go into a frame: a control character of a
// hand-made file would split it. Empty when it can, or when the file is for
// the download to refuse.
QString ControlCharacterRefusal(const QString& path) {
    std::optional<std::string> head;
    try {
        head = ReadSrlFileHead(path);
    } catch (const std::exception&) {
        return QString();
    }
    const std::optional<SrlFileLines> file = head ? SplitSrlFile(*head) : std::nullopt;
    const std::string where = file ? ControlCharacterText(file->content) : std::string();
    return where.empty() ? QString()
                         : QStringLiteral("The content line holds %1, which would split its frame.")
                               .arg(QString::fromStdString(where));
}

TransferMessage Refused(const QString& text, const QString& detail = QString()) {
    return {text, QString(), PromptIcon::None, detail};
}

}  // namespace

ShiftTransfer::ShiftTransfer(std::unique_ptr<AsyncLink> link, QString path, std::string entry,
                             std::string rowText, FileSource source, QObject* parent)
    : Transfer(std::move(link), parent),
      m_path(std::move(path)),
      m_entry(std::move(entry)),
      m_rowText(std::move(rowText)),
      m_source(source) {
    SetLogSubject(TransferKind::Scroll, m_entry, m_path);
}

std::optional<TransferMessage> ShiftTransfer::Refusal(const PageDestination& destination,
                                                      std::optional<std::int16_t> row) const {
    std::optional<TransferMessage> refusal = FileRefusal();
    if (!refusal) {
        refusal = TargetRefusal(destination, row);
    }
    if (!refusal) {
        refusal = ContentRefusal();
    }
    return refusal;
}

std::optional<TransferMessage> ShiftTransfer::FileRefusal() const {
    if (!IsExistingFile(m_path)) {
        return Refused(Translated("File not found", true), FileNotFoundDetail(m_path));
    }
    if (m_source == FileSource::Browsed) {
        // A file that the system cannot read ends here with the message Browse
        // gives; an error without one leaves the refusal to the download.
        FileError error = FileError::None;
        try {
            (void)ReadSrlFileHead(m_path, &error);
        } catch (const std::exception&) {
        }
        if (const QString text = FileErrorText(error); !text.isEmpty()) {
            return Refused(text);
        }
    }
    return std::nullopt;
}

std::optional<TransferMessage> ShiftTransfer::TargetRefusal(const PageDestination& destination,
                                                            std::optional<std::int16_t> row) const {
    if (m_entry.empty()) {
        return Refused(Translated("Invalid ID Selection!"));
    }
    if (m_rowText.empty()) {
        return Refused(Translated("Invalid Line No.!"));
    }
    // Text that names no row (below 0, not whole) or a row above the display's goes nowhere.
    if (!row || *row > destination.rows) {
        return Refused(Translated("Line No. Not Valid!"));
    }
    return std::nullopt;
}

std::optional<TransferMessage> ShiftTransfer::ContentRefusal() const {
    if (m_source == FileSource::Unchecked) {
        // The header check that Browse makes before it takes a file, and a file
        // that the download would refuse: the header but no content line, or
        // more than a panel takes.
        if (!CheckSrlFileHeader(m_path)) {
            return Refused(Translated("Error in opening file", true));
        }
        const std::optional<std::string> head = ReadSrlFileHead(m_path);
        if (!head || !SplitSrlFile(*head)) {
            return Refused(Translated("Transmission failure!"));
        }
    }
    if (const QString reason = ControlCharacterRefusal(m_path); !reason.isEmpty()) {
        return Refused(Translated("Transmission failure!"), reason);
    }
    return std::nullopt;
}

Task<TransferResult> ShiftTransfer::Run() {
    const PageDestination destination = ReadPageDestination(m_entry);
    const std::optional<std::int16_t> row = ShiftRowNumber(m_rowText);
    if (const std::optional<TransferMessage> refusal = Refusal(destination, row)) {
        Report(*refusal);
        co_return TransferResult::Refused;
    }
    emit checksPassed();
    if (!co_await OpenOrReport(m_entry)) {
        co_return TransferResult::Failed;
    }
    co_return co_await Download(destination.id, *row);
}

Task<TransferResult> ShiftTransfer::Download(int displayId, std::int16_t row) {
    const SendStatus status = [this](const QString& text) { SetStatus(text); };
    bool sent = false;
    try {
        sent = co_await SendSrlFile(link(), status, m_path, displayId, row);
    } catch (const std::exception&) {
        sent = false;
    }
    ReportTranslated(sent ? "Transmission finished!" : "Transmission failure!",
                     sent || link().failureCause().isEmpty()
                         ? QString()
                         : FailureDetail(displayId,
                                         LangText("Message", "msgStepShiftLine",
                                                  QStringLiteral("the frame of line %1"))
                                             .arg(row),
                                         kFrameAttempts));
    const TransferResult result = sent ? TransferResult::Succeeded : TransferResult::Failed;
    Conclude(result);
    co_await link().Close();
    co_return result;
}

}  // namespace pavrix
