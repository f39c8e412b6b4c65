// The sign server's work: it accepts jobs into the store, runs them on the
// transfer engine (one queue for the serial line, a bounded pool for TCP,
// never two transfers to one display at once, each display's jobs in order of
// acceptance), stores each display's outcome, and keeps what every display
// last told. It signals each change, for whoever reports them.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "core/settings.h"
#include "link/link_factory.h"
#include "server/job.h"
#include "server/job_store.h"
#include "tools/send/send_options.h"
#include "transfer/fleet_run.h"
#include "transfer/status_transfer.h"

namespace pavrix {

struct ServerConfig {
    QString stateDir;  // the working directory once the server runs
    int parallel = kDefaultFleetParallel;
    int pollEverySeconds = 60;  // 0: no polling of its own
    int keepDays = 30;
    int tickMs = kTickIntervalMs;
};

// What the server knows of a display from its polls and its jobs' transfers.
struct DisplayKnown {
    std::optional<DisplayState> state;
    std::optional<double> rttMs;
    QString cause;         // why the last poll found it not online
    QDateTime lastAnswer;  // invalid: never
    std::optional<qint64> lastJob;
};

class SignServer : public QObject {
    Q_OBJECT
public:
    explicit SignServer(ServerConfig config, QObject* parent = nullptr);
    ~SignServer() override;

    // Opens the store in the state folder, marks what was running as
    // interrupted, prunes and queues what is left; false with the reason.
    bool Open(QString& error);

    // Checks, stores and queues the request; the stored job, or why not.
    std::variant<Job, ApiError> Accept(const JobRequest& request);
    std::optional<Job> FindJob(qint64 id) const { return m_store->Find(id); }
    std::vector<Job> LatestJobs(std::optional<JobState> state, int limit) const {
        return m_store->Latest(state, limit);
    }
    // Cancels a job that has not ended: a queued one never runs, a running
    // one stops as in the windows. The job as stored, or why not.
    std::variant<Job, ApiError> Cancel(qint64 id);

    const DisplayKnown& known(int id) const { return m_known[std::size_t(id)]; }
    const LinkFactory& links() const { return m_links; }

    // Stops the running transfers (their jobs are interrupted, to run again at
    // the next start); stopped() follows once they have unwound.
    void Stop();
    // Polls every configured display that has nothing queued.
    void PollDisplays();

signals:
    void jobChanged(qint64 id);
    void displayChanged(int id);
    void stopped();

private:
    struct Unit {
        qint64 job = 0;  // 0: a poll of the server's own
        std::size_t position = 0;
        int display = 0;
        LinkKind link = LinkKind::None;
    };
    struct ActiveJob {
        Job job;
        SendRequest send;  // its file written as the job starts
        bool started = false;
        bool cancelled = false;
        int open = 0;  // displays not ended
    };
    struct Running {
        Unit unit;
        std::unique_ptr<FleetRun> fleet;
    };

    void Enqueue(Job job);
    void SchedulePump();
    void Pump();
    bool StartJob(ActiveJob& active);
    void StartUnit(const Unit& unit);
    std::unique_ptr<Transfer> MakeUnitTransfer(const Unit& unit, const FleetDisplay& display);
    void UnitFinished(int display);
    void RecordOutcome(ActiveJob& active, std::size_t position, const FleetOutcome& outcome);
    void EndJob(qint64 id);
    void FlushOutcomes();
    void Prune();
    QString JobFolder(qint64 id) const;

    ServerConfig m_config;
    LinkFactory m_links;
    std::unique_ptr<JobStore> m_store;
    std::map<qint64, ActiveJob> m_active;
    std::deque<Unit> m_pending;
    std::map<int, Running> m_running;  // by display
    int m_pendingSerial = 0;
    int m_tcpRunning = 0;
    bool m_serialRunning = false;
    bool m_pumpQueued = false;
    bool m_stopping = false;
    std::set<int> m_polling;  // displays with a poll queued or running
    std::map<qint64, std::vector<std::pair<int, JobDisplay>>> m_unwritten;
    std::array<DisplayKnown, kDisplayCount> m_known{};
    QTimer m_pollTimer;
    QTimer m_pruneTimer;
    QTimer m_flushTimer;
    int m_scratch = 0;
};

}  // namespace pavrix
