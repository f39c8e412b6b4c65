// The sign server's jobs on disk: SQLite in the state folder, each write
// committed before the caller goes on (WAL, synchronous=FULL), so that what
// the server answered survives a crash or a power loss.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "server/job.h"

namespace pavrix {

class JobStore {
public:
    // Opens (and makes) the store at `path`; ok() tells whether it did.
    explicit JobStore(const QString& path);
    ~JobStore();
    JobStore(const JobStore&) = delete;
    JobStore& operator=(const JobStore&) = delete;

    bool ok() const { return m_ok; }
    // The last error of the database, for the log.
    QString lastError() const;

    // Stores a new job, queued, with a row per display; its ID once committed.
    std::optional<qint64> Add(const JobRequest& request, const QDateTime& accepted);
    // The job as it stands, without what it sends (its file and messages).
    std::optional<Job> Find(qint64 id) const;
    // The latest jobs first, in `state` when given, as Find gives them.
    std::vector<Job> Latest(std::optional<JobState> state, int limit) const;
    // The jobs that still have to run (queued or interrupted), in acceptance
    // order, with what they send.
    std::vector<Job> Unfinished() const;

    bool SetState(qint64 id, JobState state, const QDateTime& at);
    // The job runs (again): each of its displays counts an attempt.
    bool SetStarted(qint64 id, const QDateTime& at);
    // A running job that the server stopped: it runs again at the next start.
    bool SetInterrupted(qint64 id);
    // Stores each given display's outcome in one transaction.
    bool SetOutcomes(qint64 id, const std::vector<std::pair<int, JobDisplay>>& outcomes);

    // At start: every job that was running becomes interrupted; how many.
    int InterruptRunning();
    // Drops finished jobs that ended before `before`; how many.
    int PruneEndedBefore(const QDateTime& before);

private:
    bool Exec(const QString& statement);
    bool Prepare();
    std::vector<Job> Select(const QString& where, const QVariantList& values, bool content) const;

    QString m_connection;
    bool m_ok = false;
};

}  // namespace pavrix
