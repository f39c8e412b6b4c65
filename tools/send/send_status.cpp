#include "tools/send/send_status.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/display_names.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "tools/send/send_common.h"
#include "tools/send/send_messages.h"
#include "transfer/status_transfer.h"

namespace pavrix {

namespace {

const char* LinkName(LinkKind kind) {
    switch (kind) {
        case LinkKind::Serial:
            return "serial";
        case LinkKind::Tcp:
            return "tcp";
        case LinkKind::None:
            break;
    }
    return "none";
}

// A name in double quotes, with a quote or backslash inside escaped by a
// backslash: the text line's fields before it hold no quote.
std::string QuotedText(const QString& text) {
    std::string quoted = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

// Milliseconds to a hundredth, as both forms print them.
double RoundedMs(double ms) { return std::round(ms * 100.0) / 100.0; }

void PrintText(const std::vector<DisplayStatus>& statuses, std::ostream& out) {
    for (const DisplayStatus& status : statuses) {
        out << DimensionKey(status.id) << ' ' << status.rows << 'x' << status.columns << ' '
            << status.color << ' ' << status.link << ' '
            << (status.address.empty() ? "-" : status.address) << ' '
            << DisplayStateText(status.state.value_or(DisplayState::NoAnswer));
        if (status.rttMs) {
            char rtt[32];
            std::snprintf(rtt, sizeof rtt, "%.2f", RoundedMs(*status.rttMs));
            out << ' ' << rtt << " ms";
        }
        // After the fields that were there before: the name, then the groups.
        if (!status.name.isEmpty()) {
            out << ' ' << QuotedText(status.name);
        }
        if (!status.groups.isEmpty()) {
            out << " [";
            for (qsizetype i = 0; i < status.groups.size(); ++i) {
                out << (i > 0 ? "," : "") << QuotedText(status.groups[i]);
            }
            out << ']';
        }
        out << '\n';
    }
}

// The JSON writer leaves DEL and the C1 controls (U+0080 to U+009F) raw, which
// the terminal's escaping would turn into \x7F, no JSON escape: each is
// written as \u00XX here. They can stand only inside strings.
std::string JsonControlsEscaped(const QByteArray& json) {
    std::string escaped;
    escaped.reserve(std::size_t(json.size()));
    char code[8];
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0u;
        if (byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            std::snprintf(code, sizeof code, "\\u%04X", byte == 0x7F ? 0x7Fu : next);
            escaped += code;
            i += byte == 0x7F ? 0 : 1;
        } else {
            escaped += char(byte);
        }
    }
    return escaped;
}

void PrintJson(const std::vector<DisplayStatus>& statuses, std::ostream& out) {
    QJsonArray array;
    for (const DisplayStatus& status : statuses) {
        array.append(DisplayStatusJson(status));
    }
    out << JsonControlsEscaped(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// The requested displays that the settings configure, not yet polled, and
// how many of the others there are.
struct StatusPoll {
    std::vector<FleetDisplay> displays;
    std::vector<DisplayStatus> statuses;
    int unconfigured = 0;
};

// Each requested display that is not configured is told.
StatusPoll CollectDisplays(const SendRequest& request, LinkKind kind, std::ostream& err) {
    const DisplayNaming naming = LoadDisplayNaming();
    StatusPoll poll;
    for (const int id : RequestedDisplays(request.ids, request.all)) {
        const DisplayEntry& entry = DisplayTable[std::size_t(id)];
        if (!entry.configured()) {
            err << "pavrix-send: " << NotConfiguredText(id) << '\n';
            ++poll.unconfigured;
            continue;
        }
        poll.displays.push_back({id, DisplayEntryText(id)});
        DisplayStatus status = DescribeDisplay(id, kind, naming);
        status.state = DisplayState::NoAnswer;
        poll.statuses.push_back(status);
    }
    return poll;
}

// The poll of one display, whose answer goes into its status when it ends.
std::unique_ptr<Transfer> MakeStatusPoll(const LinkFactory& links, const FleetDisplay& display,
                                         DisplayStatus& status) {
    auto transfer = std::make_unique<StatusTransfer>(links.Make(), display.entry);
    StatusTransfer* polled = transfer.get();
    // The fleet drops the transfer once it has ended: read it first.
    QObject::connect(polled, &Transfer::finished, [&status, polled] {
        status.state = polled->state();
        status.rttMs = polled->roundTripMs();
        status.cause = polled->cause();
    });
    return transfer;
}

// What the fleet's outcomes add to the polls' answers.
void TakeOutcomes(const FleetRun& fleet, LinkKind kind, std::vector<DisplayStatus>& statuses) {
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const FleetOutcome& outcome = fleet.outcomes()[i];
        // The device that the serial line went to, as the link named it.
        if (kind == LinkKind::Serial && outcome.ended) {
            statuses[i].address = outcome.address.toStdString();
        }
        if (outcome.result == TransferResult::Cancelled) {
            statuses[i].rttMs.reset();
        }
    }
}

}  // namespace

DisplayStatus DescribeDisplay(int id, LinkKind kind, const DisplayNaming& naming) {
    const DisplayEntry& entry = DisplayTable[std::size_t(id)];
    DisplayStatus status;
    status.id = id;
    status.rows = entry.Rows;
    status.columns = entry.Columns;
    status.color = ColorTypeText(entry.ColorType);
    status.link = LinkName(kind);
    status.name = naming.names[std::size_t(id)];
    status.groups = naming.GroupsOf(id);
    if (kind == LinkKind::Tcp) {
        status.address = DisplayAddressText(ParseDisplayIdEntry(DisplayEntryText(id)));
    }
    return status;
}

QJsonObject DisplayStatusJson(const DisplayStatus& status) {
    const auto text = [](const QString& value) {
        return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
    };
    QJsonObject object;
    object.insert(QStringLiteral("id"), status.id);
    object.insert(QStringLiteral("rows"), status.rows);
    object.insert(QStringLiteral("columns"), status.columns);
    object.insert(QStringLiteral("color"), QLatin1String(status.color));
    object.insert(QStringLiteral("link"), QLatin1String(status.link));
    object.insert(QStringLiteral("address"), text(QString::fromStdString(status.address)));
    object.insert(QStringLiteral("state"),
                  status.state ? QJsonValue(QLatin1String(DisplayStateText(*status.state)))
                               : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("rtt_ms"), status.rttMs ? QJsonValue(RoundedMs(*status.rttMs))
                                                         : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("cause"), text(status.cause));
    object.insert(QStringLiteral("name"), text(status.name));
    object.insert(QStringLiteral("groups"), QJsonArray::fromStringList(status.groups));
    return object;
}

int RunStatusRequest(const SendRequest& request, const LinkFactory& links, std::ostream& out,
                     std::ostream& err) {
    const LinkKind kind = links.kind();
    if (kind == LinkKind::None) {
        err << "pavrix-send: " << SendMessage("noLinkStatus", {LinkSettings.SendMode}) << '\n';
    }
    StatusPoll poll = CollectDisplays(request, kind, err);
    if (poll.displays.empty()) {
        if (poll.unconfigured == 0) {
            err << "pavrix-send: " << SendMessage("noDisplay") << '\n';
        }
        return kExitInvalid;
    }
    std::vector<DisplayStatus>& statuses = poll.statuses;
    FleetRun fleet(poll.displays, kind, request.parallel,
                   [&](std::size_t index, const FleetDisplay& display) {
                       return MakeStatusPoll(links, display, statuses[index]);
                   });
    const int signal = RunFleetToEnd(fleet);
    TakeOutcomes(fleet, kind, statuses);
    if (signal != 0) {
        out << LangTranslate(QStringLiteral("Transfer cancelled!")).toStdString() << '\n';
        return 128 + signal;
    }
    if (request.json) {
        PrintJson(statuses, out);
    } else {
        PrintText(statuses, out);
    }
    const bool allAnswered =
        poll.unconfigured == 0 && fleet.succeeded() == int(poll.displays.size());
    return allAnswered ? kExitOk : kExitFailed;
}

}  // namespace pavrix
