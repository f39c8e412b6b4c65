/*
 * Runs jobs and status polls as transfers to the displays, all from the event loop and without
 * locks. Accept stores a request and Enqueue splits it into one unit per display; Pump starts
 * units from that shared queue as the serial line, the TCP pool and the displays come free. A
 * finished transfer returns through UnitFinished, which frees its place, records the outcome, ends
 * the job after its last display and schedules the next Pump. Polls travel the same way as units
 * with job 0. Open has to succeed before jobs are accepted or looked up, since it creates the
 * store.
 */
#include "server/sign_server.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>

#include "lang/lang_file.h"
#include "server/job_transfers.h"
#include "tools/send/send_common.h"
#include "tools/send/send_jobs.h"

namespace pavrix {

namespace {

// One hour: 60 * 60 * 1000 = 3600000 ms.
constexpr int kPruneEveryMs = 60 * 60 * 1000;
// Transfers started in one turn of the event loop: a job to many displays
// starts over a few turns, and requests are answered between them.
constexpr int kStartsPerTurn = 16;
// What the store keeps in the state folder, beside the jobs' files while they run.
const char* const kStoreFile = "jobs.sqlite";
// The names here are relative and lead into the state folder only because Open makes it the
// working directory.
const char* const kJobsFolder = "jobs";
const char* const kScratchFolder = "incoming";

QDateTime Now() { return QDateTime::currentDateTimeUtc(); }

}  // namespace

// Only wires the timers; Open and RecordOutcome start them. m_links reads m_config, as the
// parameter has been moved from, so m_config must stay declared before m_links.
SignServer::SignServer(ServerConfig config, QObject* parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_links(LinkFactory::FromSettings(m_config.tickMs)) {
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &SignServer::FlushOutcomes);
    connect(&m_pollTimer, &QTimer::timeout, this, &SignServer::PollDisplays);
    connect(&m_pruneTimer, &QTimer::timeout, this, &SignServer::Prune);
}

SignServer::~SignServer() {
    // The transfers stop their links as they go; nothing more is stored.
    m_running.clear();
}

bool SignServer::Open(QString& error) {
    // The working directory must be set before anything below, which uses relative names.
    if (!QDir().mkpath(m_config.stateDir) || !QDir::setCurrent(m_config.stateDir)) {
        error = QStringLiteral("cannot use the state folder %1").arg(m_config.stateDir);
        return false;
    }
    // The files of the jobs are written again from the store as each job starts.
    QDir(QLatin1String(kJobsFolder)).removeRecursively();
    QDir(QLatin1String(kScratchFolder)).removeRecursively();
    QDir(QLatin1String(kTextPageFolder)).removeRecursively();
    // The pages that the transfers of text make go here rather than to the
    // system's temporary folder: the server writes only in its state folder.
    if (!QDir().mkpath(QLatin1String(kTextPageFolder))) {
        error = QStringLiteral("cannot use the state folder %1").arg(m_config.stateDir);
        return false;
    }
    m_store = std::make_unique<JobStore>(QLatin1String(kStoreFile));
    if (!m_store->ok()) {
        error = QStringLiteral("cannot open the job store %1: %2")
                    .arg(QDir(m_config.stateDir).filePath(QLatin1String(kStoreFile)),
                         m_store->lastError());
        return false;
    }
    // Nothing has started in this process yet, so a job marked running was cut off earlier. It is
    // marked before Unfinished collects the jobs to queue.
    m_store->InterruptRunning();
    Prune();
    for (Job& job : m_store->Unfinished()) {
        Enqueue(std::move(job));
    }
    m_pruneTimer.start(kPruneEveryMs);
    if (m_config.pollEverySeconds > 0) {
        m_pollTimer.start(m_config.pollEverySeconds * 1000);
        // The timer first fires after a whole interval, so the first poll is queued here; it runs
        // once control is back in the event loop.
        QMetaObject::invokeMethod(this, &SignServer::PollDisplays, Qt::QueuedConnection);
    }
    return true;
}

std::variant<Job, ApiError> SignServer::Accept(const JobRequest& request) {
    if (m_stopping) {
        return ApiError{503, "the server is stopping"};
    }
    // The counter gives each check a scratch folder of its own: incoming/1, then incoming/2.
    const QString scratch =
        QStringLiteral("%1/%2").arg(QLatin1String(kScratchFolder)).arg(++m_scratch);
    // Checked before the store is touched, so a refused request leaves no job behind.
    if (std::optional<ApiError> refusal = CheckJobRequest(request, m_links, scratch)) {
        return *refusal;
    }
    const std::optional<qint64> id = m_store->Add(request, Now());
    std::optional<Job> job = id ? m_store->Find(*id) : std::nullopt;
    if (!job) {
        return ApiError{500, "the job could not be stored: " + m_store->lastError().toStdString()};
    }
    // Copied before the move into the queue empties `job`. The caller gets the job as the store
    // read it back, while the queue works from the request as it was passed in.
    const Job accepted = *job;
    job->request = request;
    Enqueue(std::move(*job));
    emit jobChanged(accepted.id);
    return accepted;
}

void SignServer::Enqueue(Job job) {
    const qint64 id = job.id;
    ActiveJob active;
    // The path is still empty here: this request serves to choose the link, and StartJob builds it
    // again once the job's file is written.
    active.send = JobSendRequest(job.request, QString());
    const LinkKind link = RequestLinkKind(active.send, m_links);
    // Counts the displays without an outcome; at 0 the job ends. A job to three displays starts at
    // 3, with units at positions 0, 1 and 2.
    active.open = int(job.displays.size());
    for (std::size_t i = 0; i < job.displays.size(); ++i) {
        m_pending.push_back({id, i, job.displays[i].id, link});
        // Follows the serial units in m_pending, so that Pump can tell without a search that none
        // is left. Pump and Cancel lower it as they take units out.
        m_pendingSerial += link == LinkKind::Serial ? 1 : 0;
    }
    active.job = std::move(job);
    m_active[id] = std::move(active);
    SchedulePump();
}

void SignServer::SchedulePump() {
    // Many calls in one turn of the loop lead to a single Pump.
    if (m_pumpQueued || m_stopping) {
        return;
    }
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before Pump runs, as Pump may call SchedulePump itself and that call would
            // otherwise be dropped.
            m_pumpQueued = false;
            Pump();
        },
        Qt::QueuedConnection);
}

void SignServer::Pump() {
    // In order of acceptance: a display waits behind its earlier work, and
    // the serial line's work waits behind the line's earlier work.
    std::set<int> waiting;
    bool serialTaken = m_serialRunning;
    // With 32 allowed and 30 running, 2 are free. At least one transfer is allowed whatever the
    // setting says.
    int tcpFree = std::max(m_config.parallel, 1) - m_tcpRunning;
    int starts = 0;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Nothing further down the queue could start: TCP is full, and the serial line is taken or
        // has no work.
        if (tcpFree <= 0 && (serialTaken || m_pendingSerial == 0)) {
            break;
        }
        // A job to 40 idle TCP displays with 32 allowed starts 16 in this turn and 16 in the next.
        // The other 8 wait until UnitFinished schedules another turn.
        if (starts == kStartsPerTurn) {
            SchedulePump();
            break;
        }
        // A copy, because the erase below destroys the queue's element.
        const Unit unit = *it;
        const bool serial = unit.link == LinkKind::Serial;
        const bool displayFree = !m_running.count(unit.display) && !waiting.count(unit.display);
        if (displayFree && (serial ? !serialTaken : tcpFree > 0)) {
            it = m_pending.erase(it);
            if (serial) {
                --m_pendingSerial;
                serialTaken = true;
            } else {
                --tcpFree;
            }
            StartUnit(unit);
            ++starts;
            continue;
        }
        // A unit passed over holds back later units for its display, and a serial one holds the
        // whole line, even if a later unit could start now. Without this, later jobs would
        // overtake earlier ones.
        waiting.insert(unit.display);
        serialTaken = serialTaken || serial;
        ++it;
    }
}

bool SignServer::StartJob(ActiveJob& active) {
    const qint64 id = active.job.id;
    // The content is written before the store marks the job started. Where it yields a file, the
    // send request is built again with that path; otherwise the one from Enqueue stays.
    auto content = WriteJobContent(active.job.request, JobFolder(id));
    if (const auto* file = std::get_if<QString>(&content)) {
        active.send = JobSendRequest(active.job.request, *file);
    }
    if (!m_store->SetStarted(id, Now())) {
        return false;
    }
    active.started = true;
    active.job.state = JobState::Running;
    // An attempt counts for all the job's displays when the job starts, not when each display's
    // own transfer does.
    for (JobDisplay& display : active.job.displays) {
        ++display.attempts;
    }
    emit jobChanged(id);
    return true;
}

void SignServer::StartUnit(const Unit& unit) {
    if (unit.job != 0) {
        ActiveJob& active = m_active.at(unit.job);
        // The first unit of a job starts it; the later ones find `started` set.
        if (!active.started && !StartJob(active)) {
            // The store refused the write: the job waits for the next start.
            return;
        }
    }
    // The Send Scrolling Message dialog lists its displays without the address.
    const bool withAddress =
        unit.job == 0 || m_active.at(unit.job).job.request.kind != JobKind::Scroll;
    const FleetDisplay display{unit.display, DisplayEntryText(unit.display, withAddress)};
    Running& running = m_running[unit.display];
    running.unit = unit;
    // A fleet of one display, as Pump already does the sharing out. The lambda holds its own copy
    // of the unit, since Pump's local is gone by the time a transfer may be made.
    running.fleet =
        std::make_unique<FleetRun>(std::vector<FleetDisplay>{display}, unit.link, 1,
                                   [this, unit](std::size_t, const FleetDisplay& shown) {
                                       return MakeUnitTransfer(unit, shown);
                                   });
    const int id = unit.display;
    connect(running.fleet.get(), &FleetRun::finished, this, [this, id] { UnitFinished(id); });
    if (unit.link == LinkKind::Serial) {
        m_serialRunning = true;
    } else {
        ++m_tcpRunning;
    }
    // Last, so that UnitFinished finds the entry and the counters in place however soon the signal
    // comes.
    running.fleet->start();
}

std::unique_ptr<Transfer> SignServer::MakeUnitTransfer(const Unit& unit,
                                                       const FleetDisplay& display) {
    if (unit.job == 0) {
        auto poll = std::make_unique<StatusTransfer>(m_links.Make(unit.link), display.entry);
        StatusTransfer* polled = poll.get();
        const int id = unit.display;
        connect(polled, &Transfer::finished, this, [this, polled, id](TransferResult result) {
            // A cancelled poll tells nothing about the display, so what was known stays.
            if (result == TransferResult::Cancelled) {
                return;
            }
            DisplayKnown& known = m_known[std::size_t(id)];
            known.state = polled->state();
            known.rttMs = polled->roundTripMs();
            known.cause = polled->cause();
            // Only an answer moves this time; a failed poll changes state and cause but leaves the
            // last answer standing.
            if (polled->state() == DisplayState::Online) {
                known.lastAnswer = Now();
            }
        });
        return poll;
    }
    const ActiveJob& active = m_active.at(unit.job);
    return MakeRequestTransfer(active.send, unit.display, m_links.Make(unit.link));
}

void SignServer::UnitFinished(int display) {
    const auto found = m_running.find(display);
    if (found == m_running.end()) {
        return;
    }
    // Taken out of the map before any signal goes out, so the display already counts as free to
    // whoever reacts.
    Running running = std::move(found->second);
    m_running.erase(found);
    if (running.unit.link == LinkKind::Serial) {
        m_serialRunning = false;
    } else {
        --m_tcpRunning;
    }
    const FleetOutcome outcome = running.fleet->outcomes().front();
    // It is still emitting the signal that brought us here.
    running.fleet.release()->deleteLater();
    if (running.unit.job == 0) {
        m_polling.erase(display);
        emit displayChanged(display);
    } else if (!m_stopping) {
        ActiveJob& active = m_active.at(running.unit.job);
        RecordOutcome(active, running.unit.position, outcome);
        // EndJob erases the entry, so `active` must not be used after it.
        if (--active.open == 0) {
            EndJob(running.unit.job);
        }
    }
    // While stopping, outcomes are not recorded, as Stop has already marked the started jobs
    // interrupted. The last run to end reports stopped().
    if (m_stopping) {
        if (m_running.empty()) {
            emit stopped();
        }
        return;
    }
    SchedulePump();
}

void SignServer::RecordOutcome(ActiveJob& active, std::size_t position,
                               const FleetOutcome& outcome) {
    JobDisplay& display = active.job.displays[position];
    display.result = TransferResultWord(outcome.result);
    display.seconds = outcome.seconds;
    display.message = outcome.result == TransferResult::Cancelled
                          ? LangTranslate(QStringLiteral("Transfer cancelled!"))
                          : outcome.finalMessage;
    display.detail = outcome.result == TransferResult::Cancelled ? QString() : outcome.detail;
    // Keeps a copy for the store, grouped by job, until FlushOutcomes writes it.
    m_unwritten[active.job.id].push_back({int(position), display});
    if (!m_flushTimer.isActive()) {
        // One transaction for the displays that end in one turn of the loop.
        m_flushTimer.start(0);
    }
    DisplayKnown& known = m_known[std::size_t(display.id)];
    known.lastJob = active.job.id;
    // A failed or cancelled transfer leaves the known state and cause alone; here only success
    // counts as news of the display.
    if (outcome.result == TransferResult::Succeeded) {
        known.state = DisplayState::Online;
        known.cause.clear();
        known.lastAnswer = Now();
    }
    emit displayChanged(display.id);
    emit jobChanged(active.job.id);
}

void SignServer::FlushOutcomes() {
    for (const auto& [id, outcomes] : m_unwritten) {
        m_store->SetOutcomes(id, outcomes);
    }
    m_unwritten.clear();
}

void SignServer::EndJob(qint64 id) {
    // The outcomes go into the store before the job's final state. The id must be of an active
    // job, since the lookup is not checked.
    FlushOutcomes();
    const auto found = m_active.find(id);
    const ActiveJob& active = found->second;
    JobState state = JobState::Done;
    for (const JobDisplay& display : active.job.displays) {
        // One display with any other word fails the job: "ok", "sent" and "ok" give Done. A
        // cancelled job ends as Cancelled whatever its displays reached.
        if (display.result != "ok" && display.result != "sent") {
            state = JobState::Failed;
        }
    }
    if (active.cancelled) {
        state = JobState::Cancelled;
    }
    m_store->SetState(id, state, Now());
    QDir(JobFolder(id)).removeRecursively();
    m_active.erase(found);
    emit jobChanged(id);
}

std::variant<Job, ApiError> SignServer::Cancel(qint64 id) {
    const auto found = m_active.find(id);
    // Jobs leave m_active when they end, so the store decides between an unknown id (404) and an
    // ended job (409).
    if (found == m_active.end()) {
        if (!m_store->Find(id)) {
            return ApiError{404, "no job " + std::to_string(id)};
        }
        return ApiError{409, "job " + std::to_string(id) + " has ended"};
    }
    ActiveJob& active = found->second;
    active.cancelled = true;
    FleetOutcome never;
    never.result = TransferResult::Cancelled;
    // Queued units get a cancelled outcome without running. With 5 displays, 2 of them running,
    // `open` falls from 5 to 2, and the 2 finish through UnitFinished.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->job != id) {
            ++it;
            continue;
        }
        m_pendingSerial -= it->link == LinkKind::Serial ? 1 : 0;
        RecordOutcome(active, it->position, never);
        --active.open;
        it = m_pending.erase(it);
    }
    if (active.open == 0) {
        EndJob(id);
    } else {
        for (auto& [display, running] : m_running) {
            if (running.unit.job == id) {
                running.fleet->cancel();
            }
        }
    }
    // Written before the job is read back, so the answer includes the outcomes just recorded. Its
    // state may still be running while transfers unwind.
    FlushOutcomes();
    SchedulePump();
    return m_store->Find(id).value_or(Job{});
}

void SignServer::Stop() {
    if (m_stopping) {
        return;
    }
    // Set first: from here on Accept refuses, and neither SchedulePump nor PollDisplays adds work.
    m_stopping = true;
    m_pending.clear();
    m_pollTimer.stop();
    FlushOutcomes();
    for (const auto& [id, active] : m_active) {
        // Jobs that had not started keep their stored state.
        if (active.started) {
            m_store->SetInterrupted(id);
        }
    }
    if (m_running.empty()) {
        // Queued, so that stopped() comes after this call has returned, as it may with running
        // transfers.
        QMetaObject::invokeMethod(this, &SignServer::stopped, Qt::QueuedConnection);
        return;
    }
    for (auto& [display, running] : m_running) {
        running.fleet->cancel();
    }
}

void SignServer::PollDisplays() {
    if (m_stopping) {
        return;
    }
    const LinkKind link = m_links.kind();
    if (link == LinkKind::None) {
        return;
    }
    std::set<int> queued;
    for (const Unit& unit : m_pending) {
        queued.insert(unit.display);
    }
    for (const int id : ConfiguredDisplays()) {
        // A display with any work queued or running is left out, so polls do not pile up behind a
        // slow transfer.
        if (!queued.count(id) && !m_running.count(id) && !m_polling.count(id)) {
            m_polling.insert(id);
            // Job 0 marks a poll; UnitFinished takes the display out of m_polling again.
            m_pending.push_back({0, 0, id, link});
            m_pendingSerial += link == LinkKind::Serial ? 1 : 0;
        }
    }
    SchedulePump();
}

// With keepDays at 30 the limit lies 30 days before now; at 0 it is now.
void SignServer::Prune() { m_store->PruneEndedBefore(Now().addDays(-m_config.keepDays)); }

QString SignServer::JobFolder(qint64 id) const {
    // Job 12 has its files in jobs/12.
    return QStringLiteral("%1/%2").arg(QLatin1String(kJobsFolder)).arg(id);
}

}  // namespace pavrix
