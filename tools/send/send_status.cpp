#include "tools/send/send_status.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "tools/send/send_common.h"
#include "tools/send/send_messages.h"
#include "transfer/status_transfer.h"

namespace pavrix {

namespace {

// What status tells of one display.
struct DisplayStatus {
    int id = 0;
    int rows = 0;
    int columns = 0;
    const char* color = "";
    const char* link = "";
    std::string address;  // empty: none
    DisplayState state = DisplayState::NoAnswer;
    std::optional<double> rttMs;
};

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

// Milliseconds to a hundredth, as both forms print them.
double RoundedMs(double ms) { return std::round(ms * 100.0) / 100.0; }

void PrintText(const std::vector<DisplayStatus>& statuses, std::ostream& out) {
    for (const DisplayStatus& status : statuses) {
        out << DimensionKey(status.id) << ' ' << status.rows << 'x' << status.columns << ' '
            << status.color << ' ' << status.link << ' '
            << (status.address.empty() ? "-" : status.address) << ' '
            << DisplayStateText(status.state);
        if (status.rttMs) {
            char rtt[32];
            std::snprintf(rtt, sizeof rtt, "%.2f", RoundedMs(*status.rttMs));
            out << ' ' << rtt << " ms";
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
        QJsonObject object;
        object.insert(QStringLiteral("id"), status.id);
        object.insert(QStringLiteral("rows"), status.rows);
        object.insert(QStringLiteral("columns"), status.columns);
        object.insert(QStringLiteral("color"), QLatin1String(status.color));
        object.insert(QStringLiteral("link"), QLatin1String(status.link));
        object.insert(QStringLiteral("address"),
                      status.address.empty() ? QJsonValue(QJsonValue::Null)
                                             : QJsonValue(QString::fromStdString(status.address)));
        object.insert(QStringLiteral("state"), QLatin1String(DisplayStateText(status.state)));
        object.insert(QStringLiteral("rtt_ms"), status.rttMs ? QJsonValue(RoundedMs(*status.rttMs))
                                                             : QJsonValue(QJsonValue::Null));
        array.append(object);
    }
    out << JsonControlsEscaped(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

}  // namespace

int RunStatusRequest(const SendRequest& request, const LinkFactory& links, std::ostream& out,
                     std::ostream& err) {
    const LinkKind kind = links.kind();
    if (kind == LinkKind::None) {
        err << "pavrix-send: " << SendMessage("noLinkStatus", {LinkSettings.SendMode}) << '\n';
    }
    std::vector<FleetDisplay> displays;
    std::vector<DisplayStatus> statuses;
    int unconfigured = 0;
    for (const int id : RequestedDisplays(request.ids, request.all)) {
        const DisplayEntry& entry = DisplayTable[std::size_t(id)];
        if (!entry.configured()) {
            err << "pavrix-send: " << NotConfiguredText(id) << '\n';
            ++unconfigured;
            continue;
        }
        displays.push_back({id, DisplayEntryText(id)});
        DisplayStatus status;
        status.id = id;
        status.rows = entry.Rows;
        status.columns = entry.Columns;
        status.color = ColorTypeText(entry.ColorType);
        status.link = LinkName(kind);
        if (kind == LinkKind::Tcp) {
            status.address = DisplayAddressText(ParseDisplayIdEntry(displays.back().entry));
        }
        statuses.push_back(status);
    }
    if (displays.empty()) {
        if (unconfigured == 0) {
            err << "pavrix-send: " << SendMessage("noDisplay") << '\n';
        }
        return kExitInvalid;
    }
    FleetRun fleet(
        displays, kind, request.parallel,
        [&](std::size_t index, const FleetDisplay& display) -> std::unique_ptr<Transfer> {
            auto transfer = std::make_unique<StatusTransfer>(links.Make(), display.entry);
            DisplayStatus& status = statuses[index];
            StatusTransfer* polled = transfer.get();
            // The fleet drops the transfer once it has ended: read it first.
            QObject::connect(polled, &Transfer::finished, [&status, polled] {
                status.state = polled->state();
                status.rttMs = polled->roundTripMs();
            });
            return transfer;
        });
    const int signal = RunFleetToEnd(fleet);
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const FleetOutcome& outcome = fleet.outcomes()[i];
        // The device that the serial line went to, as the link named it.
        if (kind == LinkKind::Serial && outcome.ended) {
            statuses[i].address = outcome.address.toStdString();
        }
        if (outcome.result == TransferResult::Cancelled) {
            statuses[i].rttMs.reset();
        }
    }
    if (signal != 0) {
        out << LangTranslate(QStringLiteral("Transfer cancelled!")).toStdString() << '\n';
        return 128 + signal;
    }
    if (request.json) {
        PrintJson(statuses, out);
    } else {
        PrintText(statuses, out);
    }
    const bool allAnswered = unconfigured == 0 && fleet.succeeded() == int(displays.size());
    return allAnswered ? kExitOk : kExitFailed;
}

}  // namespace pavrix
