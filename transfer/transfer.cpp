#include "transfer/transfer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <exception>

#include "core/display_names.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "transfer/transfer_log.h"

namespace pavrix {

namespace {

// Unwinds the steps of a transfer that a receiver of its signals destroyed:
// no step catches it, and the orphaned task ends without telling anybody.
struct TransferDropped {};

}  // namespace

template <typename Emit>
bool Transfer::Told(Emit emitSignal) {
    const std::shared_ptr<bool> alive = m_alive;
    ++m_emitting;
    emitSignal();
    if (!*alive) {
        return false;
    }
    --m_emitting;
    return true;
}

Transfer::Transfer(std::unique_ptr<AsyncLink> link, QObject* parent)
    : QObject(parent), m_link(std::move(link)) {}

Transfer::~Transfer() {
    if (m_running) {
        m_link->Stop();
        // Dropped while it ran (its window closed, the program quit): stopped
        // like a cancel, unless its outcome was already known.
        if (m_concluded) {
            Record(m_concludedResult);
        } else {
            m_status = LangTranslate(QStringLiteral("Transfer cancelled!"));
            m_cancelled = true;
            Record(TransferResult::Cancelled);
        }
    }
    *m_alive = false;
    // The suspended steps go first: their waits still name the link. Steps
    // that run now (a receiver drops the transfer) unwind on their own.
    if (m_emitting > 0) {
        m_task.Orphan();
        // The link's device may be the sender of the signal that runs now: it
        // goes from the event loop, once that signal has returned.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [link = std::shared_ptr<AsyncLink>(std::move(m_link))] {},
                Qt::QueuedConnection);
        }
    } else {
        m_task = {};
    }
}

void Transfer::start() { Begin(false); }

void Transfer::startCancelled() { Begin(true); }

void Transfer::Begin(bool cancelled) {
    if (m_running) {
        return;
    }
    m_running = true;
    m_cancelled = cancelled;
    m_concluded = false;
    m_messages.clear();
    m_link->ResetAttempts();
    m_elapsed.start();
    if (cancelled) {
        m_status = LangTranslate(QStringLiteral("Transfer cancelled!"));
        m_link->Stop();
    }
    m_task = Run();
    m_task.Start([this] { Finish(); });
}

void Transfer::cancel() {
    if (!m_running || m_cancelled) {
        return;
    }
    // Once the outcome is told it stands: the cancel only cuts the closing
    // steps short.
    if (m_concluded) {
        m_link->Stop();
        return;
    }
    m_status = LangTranslate(QStringLiteral("Transfer cancelled!"));
    m_cancelled = true;
    // Every wait of the link ends at its next turn of the event loop, and the
    // steps after it run through without writing or waiting.
    m_link->Stop();
    Told([this] { emit statusChanged(m_status); });
}

void Transfer::Finish() {
    TransferResult result = TransferResult::Failed;
    try {
        result = m_task.Result();
    } catch (...) {
        // An error that the platform (or a receiver) raised counts as the
        // failure of the transfer.
        result = TransferResult::Failed;
    }
    if (m_cancelled) {
        result = TransferResult::Cancelled;
    } else if (m_concluded) {
        result = m_concludedResult;
    }
    m_result = result;
    m_seconds = seconds();
    m_running = false;
    Record(result);
    if (!m_concluded) {
        m_concluded = true;
        m_concludedResult = result;
        if (!Told([&] { emit concluded(result); })) {
            return;
        }
    }
    Told([&] { emit finished(result); });
}

void Transfer::SetLogSubject(TransferKind kind, std::string entry, QString item) {
    m_logKind = kind;
    m_logEntry = std::move(entry);
    m_logItem = std::move(item);
    // Before the link takes a descriptor: in a fleet the links may take them all.
    if (!m_link->dryRun()) {
        PrepareTransferLog();
    }
}

void Transfer::Record(TransferResult result) const {
    // A dry run sends nothing, so there is nothing to record.
    if (!m_logKind || m_link->dryRun()) {
        return;
    }
    TransferRecord record;
    record.time = QDateTime::currentDateTime();
    const DisplayIdEntry entry = ParseDisplayIdEntry(m_logEntry);
    if (!QString::fromStdString(m_logEntry).trimmed().isEmpty() && entry.id >= 0 &&
        entry.id < kDisplayCount) {
        record.display = entry.id;
        record.name = LoadDisplayNaming().names[std::size_t(entry.id)];
    }
    record.address = m_link->address();
    // A transfer refused before its link opened still names where it would go.
    if (record.address.isEmpty()) {
        record.address = QString::fromStdString(DisplayAddressText(entry));
    }
    record.kind = *m_logKind;
    record.item = m_logItem;
    record.attempts = m_link->mostAttempts();
    record.result = result;
    record.seconds = seconds();
    const TransferMessage told = finalMessage();
    record.message = told.text;
    record.detail = told.detail;
    AppendTransferRecord(record);
}

double Transfer::seconds() const {
    if (m_running && m_elapsed.isValid()) {
        return double(m_elapsed.nsecsElapsed()) / 1e9;
    }
    return m_seconds;
}

TransferMessage Transfer::finalMessage() const {
    if (m_cancelled || m_messages.empty()) {
        return {m_status, QString(), PromptIcon::None, QString()};
    }
    return m_messages.back();
}

void Transfer::Conclude(TransferResult result) {
    if (m_concluded) {
        return;
    }
    m_concluded = true;
    m_concludedResult = m_cancelled ? TransferResult::Cancelled : result;
    if (!Told([this] { emit concluded(m_concludedResult); })) {
        throw TransferDropped{};
    }
}

void Transfer::SetStatus(const QString& text) {
    if (m_cancelled) {
        return;
    }
    m_status = text;
    if (!Told([&] { emit statusChanged(text); })) {
        throw TransferDropped{};
    }
}

void Transfer::Report(TransferMessage message) {
    if (m_cancelled) {
        return;
    }
    m_messages.push_back(message);
    if (!Told([&] { emit messageReported(message); })) {
        throw TransferDropped{};
    }
}

void Transfer::ReportTranslated(const char* english, const QString& detail) {
    Report({LangTranslate(QLatin1String(english)), QString(), PromptIcon::None, detail});
}

void Transfer::ReportOpenFailure(LinkOpenResult result, const QString& title, PromptIcon icon) {
    Report({LangTranslate(QLatin1String(LinkOpenFailureText(result))), title, icon,
            m_link->failureCause()});
}

Task<bool> Transfer::OpenOrReport(std::string entry) {
    LinkOpenResult opened =
        m_link->kind() == LinkKind::Tcp ? LinkOpenResult::TcpFailed : LinkOpenResult::SerialFailed;
    try {
        opened = co_await m_link->Open(std::move(entry));
    } catch (const std::exception&) {
    }
    if (opened != LinkOpenResult::Opened) {
        ReportOpenFailure(opened);
        co_return false;
    }
    co_return true;
}

QString Transfer::FailureDetail(int displayId, const QString& step, int attempts) const {
    // Each part from the language file when it is on; the cause is the
    // system's own text.
    QString detail =
        m_link->address().isEmpty()
            ? LangText("Message", "msgDetailDisplay", QStringLiteral("Display %1")).arg(displayId)
            : LangText("Message", "msgDetailDisplayAt", QStringLiteral("Display %1 at %2"))
                  .arg(displayId)
                  .arg(m_link->address());
    detail += QStringLiteral(", ") + step + QStringLiteral(": ");
    detail +=
        (attempts == 1 ? LangText("Message", "msgDetailAttempt", QStringLiteral("%1 attempt"))
                       : LangText("Message", "msgDetailAttempts", QStringLiteral("%1 attempts")))
            .arg(attempts);
    if (!m_link->failureCause().isEmpty()) {
        detail += QStringLiteral(", ") +
                  LangText("Message", "msgDetailCause", QStringLiteral("the last one failed: %1"))
                      .arg(m_link->failureCause());
    }
    return detail + QLatin1Char('.');
}

}  // namespace pavrix
