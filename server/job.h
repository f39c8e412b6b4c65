// A job of the sign server: what a client asked for, as a value, and how it
// went. The request is checked and stored before anything runs.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pavrix {

enum class JobKind { Poll, Clock, DeleteAll, DeletePage, RunPage, Page, Schedule, Scroll, Text };

enum class JobState { Queued, Running, Done, Failed, Cancelled, Interrupted };

// "poll", "delete-page", ...: the commands of pavrix-send.
const char* JobKindName(JobKind kind);
std::optional<JobKind> JobKindNamed(std::string_view name);
const char* JobStateName(JobState state);
std::optional<JobState> JobStateNamed(std::string_view name);
// A job in a state it never leaves.
bool JobStateFinal(JobState state);

// A refusal of a request: the HTTP status and the message for the client.
struct ApiError {
    int status = 400;
    std::string message;
};

struct JobRequest {
    JobKind kind = JobKind::Poll;
    std::vector<int> ids;  // ascending, each once
    std::string file;      // the content file's bytes (Windows-1252)
    // A schedule's message files, by the names its entries use.
    std::map<std::string, std::string> messages;
    std::vector<std::string> lines;   // text: the page's lines with their markup (UTF-8)
    bool truncate = false;            // text: cut a line that does not fit
    std::optional<std::string> page;  // page, delete-page, run-page, text
    std::string letter = "A";         // schedule
    std::string row = "1";            // scroll
};

// How one display of a job ended; no result while it has not.
struct JobDisplay {
    int id = 0;
    std::optional<std::string> result;  // "ok", "sent", "failed", "refused", "cancelled"
    double seconds = 0;
    QString message;
    QString detail;
    int attempts = 0;  // how often the server started its transfer
};

struct Job {
    qint64 id = 0;
    JobRequest request;
    JobState state = JobState::Queued;
    QDateTime accepted;
    QDateTime started;      // invalid until it runs
    QDateTime ended;        // invalid until it ends
    int interruptions = 0;  // how often the server died or stopped while it ran
    std::vector<JobDisplay> displays;
};

// The request of a POST body (JSON), or why it is refused. Checks the form of
// each field; what the displays and files allow is checked by CheckJobRequest.
std::variant<JobRequest, ApiError> ParseJobRequest(const QByteArray& body);

}  // namespace pavrix
