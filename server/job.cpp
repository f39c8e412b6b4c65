/*
 * Turns the JSON body of a job request into a JobRequest, or into an ApiError that says what is
 * wrong, and maps job kinds and states to their names and back. ParseJobRequest settles the kind
 * first, because the kind decides which other keys are allowed, then reads the IDs and then the
 * remaining keys one by one. The readers share one optional error: a reader that fails fills it,
 * and parsing stops at the first failure. Most text is converted to Windows-1252 on the way in.
 */
#include "server/job.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <array>
#include <set>

#include "platform/code_page.h"
#include "platform/name_table.h"
#include "tools/send/send_options.h"

namespace pavrix {

namespace {

// One table serves both directions, name to kind and kind to name. A new kind needs a row here and
// a larger array size, and a case in KindFields if it takes fields of its own.
constexpr std::array<ValueName<JobKind>, 9> kKindNames = {{
    {JobKind::Poll, "poll"},
    {JobKind::Clock, "clock"},
    {JobKind::DeleteAll, "delete-all"},
    {JobKind::DeletePage, "delete-page"},
    {JobKind::RunPage, "run-page"},
    {JobKind::Page, "page"},
    {JobKind::Schedule, "schedule"},
    {JobKind::Scroll, "scroll"},
    {JobKind::Text, "text"},
}};

constexpr std::array<ValueName<JobState>, 6> kStateNames = {{
    {JobState::Queued, "queued"},
    {JobState::Running, "running"},
    {JobState::Done, "done"},
    {JobState::Failed, "failed"},
    {JobState::Cancelled, "cancelled"},
    {JobState::Interrupted, "interrupted"},
}};

ApiError Malformed(std::string message) { return {400, std::move(message)}; }

// The keys each kind takes beside "kind" and "ids".
std::set<std::string> KindFields(JobKind kind) {
    // The set serves twice in ParseJobRequest: a key outside it is refused, and "file" or "lines"
    // must be present when it is in the set.
    switch (kind) {
        case JobKind::DeletePage:
        case JobKind::RunPage:
            return {"page"};
        case JobKind::Page:
            return {"file", "page"};
        case JobKind::Schedule:
            return {"file", "letter", "messages"};
        case JobKind::Scroll:
            return {"file", "row"};
        case JobKind::Text:
            return {"lines", "page", "truncate"};
        // Poll, Clock and DeleteAll end here: they take nothing beyond the IDs.
        default:
            return {};
    }
}

// A text field in the files' code page.
std::optional<std::string> FieldBytes(const QJsonValue& value, const char* name,
                                      std::optional<ApiError>& error) {
    if (!value.isString()) {
        error = Malformed(std::string("\"") + name + "\" must be a string");
        return std::nullopt;
    }
    // The conversion yields nothing when a character has no place in the code page: a euro sign
    // fits, a Greek capital omega does not.
    std::optional<std::string> bytes = ToCp1252(value.toString());
    if (!bytes) {
        error =
            Malformed(std::string("\"") + name + "\" holds a character that Windows-1252 cannot");
    }
    return bytes;
}

// "1,3,10-20" as pavrix-send's --id reads it, or [1, 3].
std::optional<std::vector<int>> ReadIds(const QJsonValue& value, std::optional<ApiError>& error) {
    if (value.isString()) {
        DisplayList list = ParseDisplayList(value.toString().toStdString());
        // An empty list counts as the failure, and the list's own error text is passed on.
        if (list.ids.empty()) {
            error = Malformed(std::move(list.error));
            return std::nullopt;
        }
        return list.ids;
    }
    if (!value.isArray() || value.toArray().isEmpty()) {
        error = Malformed("\"ids\" must be a list such as \"1,3,10-20\" or an array of IDs");
        return std::nullopt;
    }
    // The set sorts the IDs and drops repeats: [3, 1, 3] gives 1 and 3.
    std::set<int> ids;
    for (const QJsonValue& item : value.toArray()) {
        // JSON numbers arrive as doubles, so fractions are caught by the round trip through int:
        // 2.5 becomes 2 and no longer matches, while 3.0 passes as 3.
        const double number = item.toDouble(-1);
        if (!item.isDouble() || number != double(int(number)) || number < 0 || number > 255) {
            error = Malformed("\"ids\" holds something that is no display ID from 0 to 255");
            return std::nullopt;
        }
        ids.insert(int(number));
    }
    return std::vector<int>(ids.begin(), ids.end());
}

// Names as a schedule's entries hold them; a name of the schedule is text too.
bool ReadMessages(const QJsonValue& value, JobRequest& request, std::optional<ApiError>& error) {
    if (!value.isObject()) {
        error = Malformed("\"messages\" must be an object of file names and their texts");
        return false;
    }
    const QJsonObject messages = value.toObject();
    // On a failure, names read earlier remain in the request. That does no harm because
    // ParseJobRequest then returns the error in place of the request.
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        const std::optional<std::string> name = ToCp1252(it.key());
        if (!name || name->empty()) {
            error = Malformed("a name in \"messages\" is empty or not Windows-1252");
            return false;
        }
        const std::optional<std::string> text = FieldBytes(it.value(), "messages", error);
        if (!text) {
            return false;
        }
        request.messages[*name] = *text;
    }
    return true;
}

// The lines of a text page, as pavrix-send text takes them.
bool ReadLines(const QJsonValue& value, JobRequest& request, std::optional<ApiError>& error) {
    if (!value.isArray()) {
        error = Malformed("\"lines\" must be an array of the page's lines");
        return false;
    }
    for (const QJsonValue& line : value.toArray()) {
        if (!line.isString() || line.toString().contains(QLatin1Char('\n')) ||
            line.toString().contains(QLatin1Char('\r'))) {
            error = Malformed("\"lines\" must hold strings of one line each");
            return false;
        }
        // Lines are kept as UTF-8 here, unlike the other text fields, which are held as
        // Windows-1252 bytes.
        request.lines.push_back(line.toString().toStdString());
    }
    return true;
}

// Whenever this returns false, error has been set; ParseJobRequest dereferences it without a test,
// so a new branch must keep to that.
bool ReadField(const QString& key, const QJsonValue& value, JobRequest& request,
               std::optional<ApiError>& error) {
    if (key == QLatin1String("messages")) {
        return ReadMessages(value, request, error);
    }
    if (key == QLatin1String("lines")) {
        return ReadLines(value, request, error);
    }
    if (key == QLatin1String("truncate")) {
        if (!value.isBool()) {
            error = Malformed("\"truncate\" must be true or false");
            return false;
        }
        request.truncate = value.toBool();
        return true;
    }
    // A page or a row may come as a number as well.
    const QJsonValue text = value.isDouble() && key != QLatin1String("file")
                                ? QJsonValue(QString::number(value.toDouble(), 'g', 17))
                                : value;
    // A number 12 has become the text "12" by now, and 17 digits are enough to tell any two
    // doubles apart. For "file" a number is left as it is, so FieldBytes refuses it.
    const std::optional<std::string> bytes = FieldBytes(text, key.toUtf8().constData(), error);
    if (!bytes) {
        return false;
    }
    if (key == QLatin1String("file")) {
        request.file = *bytes;
    } else if (key == QLatin1String("page")) {
        request.page = *bytes;
    } else if (key == QLatin1String("letter")) {
        request.letter = *bytes;
    } else {
        // Only "row" is left at this point, because ParseJobRequest lets no key through that
        // KindFields does not list. A new text field needs its own branch above.
        request.row = *bytes;
    }
    return true;
}

}  // namespace

const char* JobKindName(JobKind kind) { return NameOf(kKindNames, kind); }

std::optional<JobKind> JobKindNamed(std::string_view name) { return ValueNamed(kKindNames, name); }

const char* JobStateName(JobState state) { return NameOf(kStateNames, state); }

std::optional<JobState> JobStateNamed(std::string_view name) {
    return ValueNamed(kStateNames, name);
}

// Interrupted is not final: it counts as unfinished, like Queued and Running.
bool JobStateFinal(JobState state) {
    return state == JobState::Done || state == JobState::Failed || state == JobState::Cancelled;
}

std::variant<JobRequest, ApiError> ParseJobRequest(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return Malformed("malformed JSON: " + parseError.errorString().toStdString());
    }
    if (!document.isObject()) {
        return Malformed("the body must be a JSON object");
    }
    const QJsonObject object = document.object();
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    if (!kindValue.isString()) {
        return Malformed("\"kind\" must name the job's command");
    }
    const std::string kindName = kindValue.toString().toStdString();
    const std::optional<JobKind> kind = JobKindNamed(kindName);
    if (!kind) {
        return Malformed("unknown command \"" + kindName + "\"");
    }
    JobRequest request;
    request.kind = *kind;
    std::optional<ApiError> error;
    const std::optional<std::vector<int>> ids =
        object.contains(QStringLiteral("ids")) ? ReadIds(object.value(QStringLiteral("ids")), error)
                                               : std::nullopt;
    // With "ids" absent no reader has run and error is empty, so the general message is used; with
    // bad IDs the message from ReadIds wins.
    if (!ids) {
        return error.value_or(Malformed(kindName + " needs \"ids\""));
    }
    request.ids = *ids;
    const std::set<std::string> fields = KindFields(*kind);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = it.key().toStdString();
        if (key == "kind" || key == "ids") {
            continue;
        }
        // Refusing unknown keys means that a misspelt optional one, such as "truncat", is reported
        // instead of being ignored.
        if (!fields.count(key)) {
            return Malformed("\"" + key + "\" is no field of a " + kindName + " job");
        }
        if (!ReadField(it.key(), it.value(), request, error)) {
            return *error;
        }
    }
    // Only presence is checked here, since the loop above has already checked the values. Other
    // fields may be missing and then keep what JobRequest starts with.
    for (const char* needed : {"file", "lines"}) {
        if (fields.count(needed) && !object.contains(QLatin1String(needed))) {
            return Malformed(kindName + " needs \"" + needed + "\"");
        }
    }
    return request;
}

}  // namespace pavrix
