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
QString ContentRefusal(const QString& path) {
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

Task<TransferResult> ShiftTransfer::Run() {
    const auto refuse = [this](const QString& text, const QString& detail = QString()) {
        Report({text, QString(), PromptIcon::None, detail});
        return TransferResult::Refused;
    };
    if (!IsExistingFile(m_path)) {
        co_return refuse(Translated("File not found", true), FileNotFoundDetail(m_path));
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
            co_return refuse(text);
        }
    }
    if (m_entry.empty()) {
        co_return refuse(Translated("Invalid ID Selection!"));
    }
    if (m_rowText.empty()) {
        co_return refuse(Translated("Invalid Line No.!"));
    }
    const PageDestination destination = ReadPageDestination(m_entry);
    const std::optional<std::int16_t> row = ShiftRowNumber(m_rowText);
    // Text that names no row (below 0, not whole) or a row above the display's goes nowhere.
    if (!row || *row > destination.rows) {
        co_return refuse(Translated("Line No. Not Valid!"));
    }
    if (m_source == FileSource::Unchecked) {
        // The header check that Browse makes before it takes a file, and a file
        // that the download would refuse: the header but no content line, or
        // more than a panel takes.
        if (!CheckSrlFileHeader(m_path)) {
            co_return refuse(Translated("Error in opening file", true));
        }
        const std::optional<std::string> head = ReadSrlFileHead(m_path);
        if (!head || !SplitSrlFile(*head)) {
            co_return refuse(Translated("Transmission failure!"));
        }
    }
    if (const QString reason = ContentRefusal(m_path); !reason.isEmpty()) {
        co_return refuse(Translated("Transmission failure!"), reason);
    }

    emit checksPassed();
    if (!co_await OpenOrReport(m_entry)) {
        co_return TransferResult::Failed;
    }
    const SendStatus status = [this](const QString& text) { SetStatus(text); };
    bool sent = false;
    try {
        sent = co_await SendSrlFile(link(), status, m_path, destination.id, *row);
    } catch (const std::exception&) {
        sent = false;
    }
    ReportTranslated(sent ? "Transmission finished!" : "Transmission failure!",
                     sent || link().failureCause().isEmpty()
                         ? QString()
                         : FailureDetail(destination.id,
                                         LangText("Message", "msgStepShiftLine",
                                                  QStringLiteral("the frame of line %1"))
                                             .arg(*row),
                                         kFrameAttempts));
    Conclude(sent ? TransferResult::Succeeded : TransferResult::Failed);
    co_await link().Close();
    co_return sent ? TransferResult::Succeeded : TransferResult::Failed;
}

}  // namespace pavrix
