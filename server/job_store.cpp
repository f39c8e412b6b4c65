/*
 * Stores each job as a row in an SQLite table, with child rows for its displays and its message
 * files. The object holds only the name of a Qt database connection, which its methods look up
 * again at each call. Reads pass through Select, which builds jobs from rows and then fetches
 * their child rows. Writes of several statements share a transaction, while a lone statement
 * commits by itself. The constructor must have succeeded, since it also sets the connection
 * options that the deletes and commits rely on.
 */
#include "server/job_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace pavrix {

namespace {

// Runs at every open, so each statement must do nothing when its object exists; editing a column
// here does not alter a table already on disk. AUTOINCREMENT keeps the ID of a pruned job from
// being given to a new one. A display row is addressed by (job, position), not by display number.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS jobs ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, page TEXT, letter TEXT,"
    " row TEXT, file BLOB, lines TEXT, truncate INTEGER NOT NULL DEFAULT 0,"
    " state TEXT NOT NULL, accepted TEXT NOT NULL, started TEXT, ended TEXT,"
    " interruptions INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS job_messages ("
    " job INTEGER NOT NULL REFERENCES jobs(id) ON DELETE CASCADE, name BLOB NOT NULL,"
    " bytes BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS job_displays ("
    " job INTEGER NOT NULL REFERENCES jobs(id) ON DELETE CASCADE, position INTEGER NOT NULL,"
    " display INTEGER NOT NULL, result TEXT, seconds REAL NOT NULL DEFAULT 0, message TEXT,"
    " detail TEXT, attempts INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (job, position))",
    "CREATE INDEX IF NOT EXISTS jobs_state ON jobs (state, id)",
};

// UTC with milliseconds gives texts of one shape, which sort as the times do; PruneEndedBefore
// compares them as text. 14:00 at UTC+2 is written as 12:00:00.000Z. An invalid time gives a null
// string, which TimeOf turns back into an invalid time.
QString TimeText(const QDateTime& at) {
    return at.isValid() ? at.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime TimeOf(const QVariant& value) {
    const QString text = value.toString();
    if (text.isEmpty()) {
        return {};
    }
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Marks the value as UTC without moving its clock reading, which TimeText had already
    // converted.
    at.setTimeSpec(Qt::UTC);
    return at;
}

std::string BytesOf(const QVariant& value) { return value.toByteArray().toStdString(); }

// Binds as a byte array, so that zero bytes and bytes that are not UTF-8 are stored unchanged.
// SQLite keeps such a value a BLOB even in a TEXT column, so page, letter and row would not equal
// a text literal in a query.
QByteArray Blob(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// No text is bound as NULL, which JobOfRow reads back as no page.
QVariant OptionalText(const std::optional<std::string>& text) {
    return text ? QVariant(Blob(*text)) : QVariant();
}

// A text page's lines as a JSON array, which keeps each line whole.
QString LinesText(const std::vector<std::string>& lines) {
    QJsonArray array;
    for (const std::string& line : lines) {
        array.append(QString::fromStdString(line));
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// NULL, or text that is no JSON array, gives no lines. array() returns by value, so the loop keeps
// its array after the temporary document is gone.
std::vector<std::string> LinesOf(const QVariant& value) {
    std::vector<std::string> lines;
    for (const QJsonValue& line : QJsonDocument::fromJson(value.toString().toUtf8()).array()) {
        lines.push_back(line.toString().toStdString());
    }
    return lines;
}

// A query on the connection, each value bound in order; false on an error.
bool Run(QSqlQuery& query, const QString& statement, const QVariantList& values) {
    // Preparing discards the query's former statement and rows. Callers can thus reuse one query
    // object, but only after reading what they need from it.
    if (!query.prepare(statement)) {
        return false;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    return query.exec();
}

}  // namespace

// Qt keeps connections in a registry by name; the UUID gives each store its own, even for the same
// path.
JobStore::JobStore(const QString& path)
    : m_connection(QStringLiteral("pavrix-jobs-") + QUuid::createUuid().toString()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    m_ok = db.open() && Prepare();
}

JobStore::~JobStore() {
    {
        // The handle lives in its own block because removeDatabase must find no QSqlDatabase
        // object still using the connection. The false argument keeps the lookup from opening the
        // connection again.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString JobStore::lastError() const {
    return QSqlDatabase::database(m_connection, false).lastError().text();
}

bool JobStore::Exec(const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return query.exec(statement);
}

// SQLite holds foreign_keys per connection, so it is set at every open. Without it, ON DELETE
// CASCADE would not act and pruned jobs would leave their display and message rows behind.
bool JobStore::Prepare() {
    // Each commit reaches the disk before it returns: a job is accepted once
    // its row survives a power loss.
    if (!Exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !Exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !Exec(QStringLiteral("PRAGMA foreign_keys=ON"))) {
        return false;
    }
    for (const char* statement : kSchema) {
        if (!Exec(QString::fromLatin1(statement))) {
            return false;
        }
    }
    return true;
}

// The job and its child rows are committed together, so a crash midway leaves no job that lacks
// some of its displays or messages.
std::optional<qint64> JobStore::Add(const JobRequest& request, const QDateTime& accepted) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        return std::nullopt;
    }
    QSqlQuery query(db);
    bool stored = Run(
        query,
        QStringLiteral("INSERT INTO jobs (kind, page, letter, row, file, lines, truncate, state, "
                       "accepted) VALUES (?, ?, ?, ?, ?, ?, ?, 'queued', ?)"),
        {QString::fromLatin1(JobKindName(request.kind)), OptionalText(request.page),
         Blob(request.letter), Blob(request.row), Blob(request.file), LinesText(request.lines),
         request.truncate, TimeText(accepted)});
    // Taken before the query is reused, as the inserts below would change the last ID. After a
    // failed insert the value goes unused, since `stored` stops both loops.
    const qint64 id = query.lastInsertId().toLongLong();
    // The position is the index in the request: ids {3, 7} give display 3 at position 0 and
    // display 7 at position 1.
    for (std::size_t i = 0; stored && i < request.ids.size(); ++i) {
        stored = Run(query,
                     QStringLiteral("INSERT INTO job_displays (job, position, display) "
                                    "VALUES (?, ?, ?)"),
                     {id, qint64(i), request.ids[i]});
    }
    for (auto it = request.messages.begin(); stored && it != request.messages.end(); ++it) {
        stored = Run(query,
                     QStringLiteral("INSERT INTO job_messages (job, name, bytes) VALUES (?, ?, ?)"),
                     {id, Blob(it->first), Blob(it->second)});
    }
    // A failed commit is rolled back too, so that the connection can begin another transaction.
    if (!stored || !db.commit()) {
        db.rollback();
        return std::nullopt;
    }
    return id;
}

namespace {

// The job of a row of SELECT id, kind, page, letter, row, file, lines,
// truncate, state, accepted, started, ended, interruptions; none for a row
// that this server cannot run (of a later version, or damaged).
std::optional<Job> JobOfRow(const QSqlQuery& query) {
    const std::optional<JobKind> kind = JobKindNamed(query.value(1).toString().toStdString());
    const std::optional<JobState> state = JobStateNamed(query.value(8).toString().toStdString());
    if (!kind || !state) {
        return std::nullopt;
    }
    Job job;
    job.id = query.value(0).toLongLong();
    job.request.kind = *kind;
    job.state = *state;
    if (!query.value(2).isNull()) {
        job.request.page = BytesOf(query.value(2));
    }
    job.request.letter = BytesOf(query.value(3));
    job.request.row = BytesOf(query.value(4));
    // Empty when Select put NULL in place of the file column.
    job.request.file = BytesOf(query.value(5));
    job.request.lines = LinesOf(query.value(6));
    job.request.truncate = query.value(7).toBool();
    job.accepted = TimeOf(query.value(9));
    job.started = TimeOf(query.value(10));
    job.ended = TimeOf(query.value(11));
    job.interruptions = query.value(12).toInt();
    return job;
}

// A row of SELECT display, result, seconds, message, detail, attempts.
JobDisplay DisplayOfRow(const QSqlQuery& query) {
    JobDisplay display;
    display.id = query.value(0).toInt();
    if (!query.value(1).isNull()) {
        display.result = query.value(1).toString().toStdString();
    }
    display.seconds = query.value(2).toDouble();
    display.message = query.value(3).toString();
    display.detail = query.value(4).toString();
    display.attempts = query.value(5).toInt();
    return display;
}

// The displays of the job, each with its outcome so far, in the job's order.
void ReadDisplays(QSqlQuery& query, Job& job) {
    Run(query,
        QStringLiteral("SELECT display, result, seconds, message, detail, attempts FROM "
                       "job_displays WHERE job = ? ORDER BY position"),
        {job.id});
    while (query.next()) {
        job.displays.push_back(DisplayOfRow(query));
        // The IDs have no column in jobs; they are rebuilt from the display rows. Both vectors
        // keep the stored order, so an index into them is the position that SetOutcomes expects.
        job.request.ids.push_back(job.displays.back().id);
    }
}

// The message files that a schedule job names, by their names.
void ReadMessages(QSqlQuery& query, Job& job) {
    Run(query, QStringLiteral("SELECT name, bytes FROM job_messages WHERE job = ?"), {job.id});
    while (query.next()) {
        job.request.messages[BytesOf(query.value(0))] = BytesOf(query.value(1));
    }
}

}  // namespace

// `where` is joined to the SQL as it stands, so changing values belong in `values`, one for each
// placeholder. The column order must match the indexes in JobOfRow. A failed query gives an empty
// list, just as no match does.
std::vector<Job> JobStore::Select(const QString& where, const QVariantList& values,
                                  bool content) const {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    std::vector<Job> jobs;
    // What a job sends may be a MiB: it is read only where it is run.
    const QString file = content ? QStringLiteral("file") : QStringLiteral("NULL");
    if (!Run(query,
             QStringLiteral("SELECT id, kind, page, letter, row, %1, lines, truncate, state, "
                            "accepted, started, ended, interruptions FROM jobs ")
                     .arg(file) +
                 where,
             values)) {
        return jobs;
    }
    while (query.next()) {
        // A skipped row stays in the table and still counts towards a LIMIT, so Latest can return
        // fewer jobs than asked for while older ones exist.
        if (std::optional<Job> job = JobOfRow(query)) {
            jobs.push_back(std::move(*job));
        }
    }
    // A second pass, because reading the displays reuses the query and would drop job rows not yet
    // fetched.
    for (Job& job : jobs) {
        ReadDisplays(query, job);
        if (content) {
            ReadMessages(query, job);
        }
    }
    return jobs;
}

std::optional<Job> JobStore::Find(qint64 id) const {
    std::vector<Job> jobs = Select(QStringLiteral("WHERE id = ?"), {id}, false);
    if (jobs.empty()) {
        return std::nullopt;
    }
    return std::move(jobs.front());
}

// IDs grow with each insert, so descending ID means newest first. SQLite takes a negative limit as
// no limit.
std::vector<Job> JobStore::Latest(std::optional<JobState> state, int limit) const {
    if (state) {
        return Select(QStringLiteral("WHERE state = ? ORDER BY id DESC LIMIT ?"),
                      {QString::fromLatin1(JobStateName(*state)), limit}, false);
    }
    return Select(QStringLiteral("ORDER BY id DESC LIMIT ?"), {limit}, false);
}

// Rows marked running are included, so a call made while a job runs returns that job too.
std::vector<Job> JobStore::Unfinished() const {
    return Select(QStringLiteral("WHERE state IN ('queued', 'interrupted', 'running') ORDER BY id"),
                  {}, true);
}

// Only a final state records `at`; another state clears the end time. An ID without a row changes
// nothing and still returns true.
bool JobStore::SetState(qint64 id, JobState state, const QDateTime& at) {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    const QVariant ended = JobStateFinal(state) ? QVariant(TimeText(at)) : QVariant();
    return Run(query, QStringLiteral("UPDATE jobs SET state = ?, ended = ? WHERE id = ?"),
               {QString::fromLatin1(JobStateName(state)), ended, id});
}

// The state and the attempt counts change together or not at all. Each run overwrites the start
// time and raises the count of every display, even one that has a result: a job started,
// interrupted and started again stands at 2 attempts.
bool JobStore::SetStarted(qint64 id, const QDateTime& at) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        return false;
    }
    QSqlQuery query(db);
    const bool stored =
        Run(query,
            QStringLiteral("UPDATE jobs SET state = 'running', started = ?, ended = NULL "
                           "WHERE id = ?"),
            {TimeText(at), id}) &&
        Run(query, QStringLiteral("UPDATE job_displays SET attempts = attempts + 1 WHERE job = ?"),
            {id});
    if (!stored || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// Adds an interruption at every call, whatever the state was. InterruptRunning does not count the
// same stop again, as the row is no longer 'running'.
bool JobStore::SetInterrupted(qint64 id) {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return Run(query,
               QStringLiteral("UPDATE jobs SET state = 'interrupted', interruptions = "
                              "interruptions + 1 WHERE id = ?"),
               {id});
}

// Each pair's first value is the display's position in the job; display.id is not used. The
// attempts are written as given, so they must include what SetStarted added or that count is lost.
// After one failure the remaining updates are skipped and the earlier ones undone.
bool JobStore::SetOutcomes(qint64 id, const std::vector<std::pair<int, JobDisplay>>& outcomes) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        return false;
    }
    QSqlQuery query(db);
    bool stored = true;
    for (const auto& [position, display] : outcomes) {
        stored =
            stored &&
            Run(query,
                QStringLiteral("UPDATE job_displays SET result = ?, seconds = ?, message = ?, "
                               "detail = ?, attempts = ? WHERE job = ? AND position = ?"),
                {display.result ? QVariant(QString::fromStdString(*display.result)) : QVariant(),
                 display.seconds, display.message, display.detail, display.attempts, id, position});
    }
    if (!stored || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// Must run before any job is started, or it would mark live jobs as interrupted. It returns 0 on
// an error as well as when none was running.
int JobStore::InterruptRunning() {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!Run(query,
             QStringLiteral("UPDATE jobs SET state = 'interrupted', interruptions = "
                            "interruptions + 1 WHERE state = 'running'"),
             {})) {
        return 0;
    }
    return query.numRowsAffected();
}

// The limit is exclusive: with `before` at 10:00:00.000Z, a job that ended at 09:59:59.999Z goes
// and one that ended at 10:00:00.000Z stays. A NULL end time never matches. Display and message
// rows go by the cascade and are not in the returned count.
int JobStore::PruneEndedBefore(const QDateTime& before) {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!Run(query,
             QStringLiteral("DELETE FROM jobs WHERE state IN ('done', 'failed', 'cancelled') "
                            "AND ended < ?"),
             {TimeText(before)})) {
        return 0;
    }
    return query.numRowsAffected();
}

}  // namespace pavrix
