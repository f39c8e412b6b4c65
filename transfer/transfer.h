// One transfer to one display: a command, a page, a schedule or a scrolling
// message. It owns its link and runs its checks and steps as one coroutine,
// driven by the link's input, its output and its timer; it reports its status,
// the messages for the operator in their order and its result by signals.
// Several run at once, each with its own link, timer and counters.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/async_link.h"
#include "link/transfer_task.h"
#include "platform/prompts.h"

namespace pavrix {

// Sent: it went out and the window's messages say it is done, but nothing
// confirmed it (Set Clock awaits no answer over TCP, and its serial answer
// does not change what the operator is told).
enum class TransferResult { Succeeded, Failed, Refused, Cancelled, Sent };

// What a transfer does, as the transfer log names it.
enum class TransferKind {
    Poll,
    Clock,
    DeleteAll,
    DeletePage,
    RunPage,
    Page,
    Schedule,
    Scroll,
    Status
};

// A message box of the transfer: its text, title and icon, and a detail
// text for the operator (empty: none).
struct TransferMessage {
    QString text;
    QString title;
    PromptIcon icon = PromptIcon::None;
    QString detail;
};

class Transfer : public QObject {
    Q_OBJECT
public:
    explicit Transfer(std::unique_ptr<AsyncLink> link, QObject* parent = nullptr);
    // Stops a transfer that still runs.
    ~Transfer() override;

    // Runs the transfer; finished() follows, possibly before start returns.
    void start();
    // Runs it as cancelled from its first step (a stop that came before it
    // started): nothing is written, and it ends and is recorded as cancelled.
    void startCancelled();
    // Stops a running transfer at once: no further frame is written, the link
    // is closed, the status says so; finished(Cancelled) follows. Once the
    // transfer has concluded its result stands: the cancel only cuts its
    // closing steps short.
    void cancel();

    bool running() const { return m_running; }
    TransferResult result() const { return m_result; }
    AsyncLink& link() { return *m_link; }
    const QString& status() const { return m_status; }
    const std::vector<TransferMessage>& messages() const { return m_messages; }
    // What the operator was told last: the last message (its text and detail),
    // or the status when none was told or the transfer was cancelled.
    TransferMessage finalMessage() const;
    // From start() to the end, or so far while the transfer runs.
    double seconds() const;
    // The kind that the transfer log records; none: the transfer is not logged.
    std::optional<TransferKind> logKind() const { return m_logKind; }

signals:
    void statusChanged(const QString& text);
    void messageReported(const pavrix::TransferMessage& message);
    // The outcome is known and told; only the link's closing steps remain.
    void concluded(pavrix::TransferResult result);
    // May come inside a signal of the link's device (its last input). A
    // receiver of any of these signals may drop the transfer: its steps
    // unwind without running on, and nothing more is told.
    void finished(pavrix::TransferResult result);

protected:
    // What the transfer log records when the transfer ends: its kind, the
    // display-ID list entry, and the file or page it sends (when it has one).
    void SetLogSubject(TransferKind kind, std::string entry, QString item = QString());
    void SetLogItem(QString item) { m_logItem = std::move(item); }

    // The checks and steps of the kind.
    virtual Task<TransferResult> Run() = 0;

    void SetStatus(const QString& text);
    // After the last message: the window may come back while the link closes.
    void Conclude(TransferResult result);
    void Report(TransferMessage message);
    // The English text translated, as a plain message box.
    void ReportTranslated(const char* english, const QString& detail = QString());
    // The message of a link that did not open, its cause as the detail.
    void ReportOpenFailure(LinkOpenResult result, const QString& title = QString(),
                           PromptIcon icon = PromptIcon::None);
    // Opens the link for the display-ID list entry; when it does not open (an
    // error that the platform raises included), reports why and gives false.
    Task<bool> OpenOrReport(std::string entry);
    // The detail of a failed step: the display, where the link goes, the
    // step, the attempts made and the cause of the last one.
    QString FailureDetail(int displayId, const QString& step, int attempts) const;

private:
    // Emits a signal of the transfer; false when a receiver destroyed it.
    template <typename Emit>
    bool Told(Emit emitSignal);
    void Begin(bool cancelled);
    void Finish();
    // Appends the transfer's record to the transfer log (never fails it).
    void Record(TransferResult result) const;

    std::unique_ptr<AsyncLink> m_link;
    Task<TransferResult> m_task;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_concluded = false;
    TransferResult m_concludedResult = TransferResult::Refused;
    TransferResult m_result = TransferResult::Refused;
    QString m_status;
    std::vector<TransferMessage> m_messages;
    std::optional<TransferKind> m_logKind;
    std::string m_logEntry;
    QString m_logItem;
    QElapsedTimer m_elapsed;
    double m_seconds = 0;  // of the last run, once it has ended
    int m_emitting = 0;    // signals being emitted now
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pavrix
