#include "tools/send/send_run.h"

#include <QDir>
#include <QEventLoop>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/async_link.h"
#include "link/link_frames.h"
#include "pages/page_transfer.h"
#include "platform/file_name.h"
#include "platform/ini_file.h"
#include "platform/serial_devices.h"
#include "schedules/schedule_transfer.h"
#include "scrolling/shift_transfer.h"
#include "tools/send/send_common.h"
#include "tools/send/send_jobs.h"
#include "tools/send/send_messages.h"
#include "tools/send/send_server.h"
#include "tools/send/send_status.h"
#include "tools/send/terminal_text.h"
#include "transfer/command_transfer.h"

namespace pavrix {

namespace {

int ListDisplays(std::ostream& out, std::ostream& err) {
    // Which of the two places (beside the program, the user's folder) was read.
    struct stat info {};
    const std::string path = TerminalBytes(QDir::toNativeSeparators(SettingsFilePath()));
    err << "pavrix-send: "
        << SendMessage(StatFileName(SettingsFilePath(), &info) ? "settingsRead" : "settingsAbsent",
                       {path})
        << '\n';
    for (const std::string& entry : DisplayIdListEntries(true)) {
        out << entry << '\n';
    }
    return kExitOk;
}

// The serial devices, as the configuration dialog lists them.
int ListPorts(std::ostream& out) {
    for (const SerialDeviceLine& line : ListSerialDevices(IniFile::Load(SettingsFilePath()))) {
        out << SerialDeviceText(line).toLocal8Bit().toStdString() << '\n';
    }
    return kExitOk;
}

// The link of one request: a printer of the frames for --dry-run, else the
// link of the request's kind.
std::unique_ptr<AsyncLink> MakeRequestLink(const SendRequest& request, const LinkFactory& links,
                                           std::ostream& out) {
    const LinkKind kind = RequestLinkKind(request, links);
    if (request.dryRun) {
        return links.MakeDryRun(kind, [&out](const std::string& frame) {
            out << EscapeFrame(frame) << '\n' << std::flush;
        });
    }
    return links.Make(kind);
}

void WarnOfNoLink(std::ostream& err) {
    err << "pavrix-send: " << SendMessage("noLink", {LinkSettings.SendMode}) << '\n';
}

// With --dry-run the frames own standard output and every message goes to errors.
std::ostream& MessagesStream(const SendRequest& request, std::ostream& out, std::ostream& err) {
    return request.dryRun ? err : out;
}

// How a transfer of the tool ended.
struct TransferEnd {
    TransferResult result = TransferResult::Failed;
    bool told = false;  // it reported a message
    int signal = 0;     // the signal that cancelled it
};

// Runs the transfer to its end: its messages on `messages`, their detail and
// its status texts (when `statuses`) on errors.
TransferEnd RunTransfer(Transfer& transfer, std::ostream& messages, std::ostream& err,
                        bool statuses) {
    TransferEnd end;
    // The only event loop of the tool: it runs while the transfer does. It
    // is also the context of the receivers below, which name this frame.
    QEventLoop loop;
    QObject::connect(
        &transfer, &Transfer::messageReported, &loop, [&](const TransferMessage& message) {
            end.told = true;
            messages << TerminalBytes(message.text) << '\n' << std::flush;
            if (!message.detail.isEmpty()) {
                err << "pavrix-send: " << TerminalBytes(message.detail) << '\n' << std::flush;
            }
        });
    if (statuses) {
        QObject::connect(&transfer, &Transfer::statusChanged, &loop, [&](const QString& text) {
            // The cancel's own status is told once, as the message.
            if (end.signal == 0) {
                err << TerminalBytes(text) << '\n';
            }
        });
    }
    bool finished = false;
    QObject::connect(&transfer, &Transfer::finished, &loop, [&](TransferResult result) {
        end.result = result;
        finished = true;
        loop.quit();
    });
    const StopSignals stopSignals([&](int signal) {
        if (end.signal == 0) {
            end.signal = signal;
        }
        transfer.cancel();
    });
    // A signal that came before the transfer started stops it before anything
    // is sent; it is still recorded, as cancelled.
    if (const int pending = StopSignals::TakePending()) {
        end.signal = pending;
        transfer.startCancelled();
    } else {
        transfer.start();
    }
    if (!finished) {
        loop.exec();
    }
    // What came while a transfer ended without the event loop is read too;
    // the transfer had its outcome, which stands.
    StopSignals::TakePending();
    if (end.result == TransferResult::Cancelled) {
        messages << LangTranslate(QStringLiteral("Transfer cancelled!")).toStdString() << '\n'
                 << std::flush;
    }
    return end;
}

// The exit status of a cancelled transfer: 128 and the signal.
int CancelledStatus(const TransferEnd& end) { return 128 + (end.signal ? end.signal : SIGINT); }

int RunCommandRequest(const SendRequest& request, const LinkFactory& links, int id,
                      std::ostream& out, std::ostream& err) {
    if (RequestLinkKind(request, links) == LinkKind::None) {
        WarnOfNoLink(err);
    }
    const std::unique_ptr<Transfer> transfer =
        MakeRequestTransfer(request, id, MakeRequestLink(request, links, out));
    const TransferEnd end =
        RunTransfer(*transfer, MessagesStream(request, out, err), err, /*statuses=*/false);
    if (end.result == TransferResult::Cancelled) {
        return CancelledStatus(end);
    }
    const bool done = end.result == TransferResult::Succeeded || end.result == TransferResult::Sent;
    return done && end.told ? kExitOk : kExitFailed;
}

// What the downloads share once the transfer is made: with no link named the
// dialogs send nothing and say nothing, and the tool says why; a refusal of
// the input is an invalid request. The download's own messages (a letter
// outside A to J, a message file that does not fit, a page that failed) come
// before the final one.
int RunDownload(const SendRequest& request, const LinkFactory& links, int id, std::ostream& out,
                std::ostream& err) {
    const std::unique_ptr<Transfer> transfer =
        MakeRequestTransfer(request, id, MakeRequestLink(request, links, out));
    const TransferEnd end = RunTransfer(*transfer, MessagesStream(request, out, err), err, true);
    switch (end.result) {
        case TransferResult::Succeeded:
        case TransferResult::Sent:
            return kExitOk;
        case TransferResult::Failed:
            return kExitFailed;
        case TransferResult::Cancelled:
            return CancelledStatus(end);
        case TransferResult::Refused:
            break;
    }
    if (!end.told && transfer->link().kind() == LinkKind::None) {
        WarnOfNoLink(err);
        return kExitFailed;
    }
    return kExitInvalid;
}

std::vector<FleetDisplay> FleetDisplays(const SendRequest& request, const std::vector<int>& ids) {
    std::vector<FleetDisplay> displays;
    for (const int id : ids) {
        displays.push_back({id, DisplayEntryText(id, request.subcommand != "scroll")});
    }
    return displays;
}

// The transfer of one display of the fleet: its frames (--dry-run) go to its
// record, its messages and their detail to errors as they come, named by it.
std::unique_ptr<Transfer> MakeFleetTransfer(const SendRequest& request, const LinkFactory& links,
                                            int id, FleetRecord& record, QObject* context,
                                            std::ostream& err) {
    const LinkKind kind = RequestLinkKind(request, links);
    std::unique_ptr<AsyncLink> link =
        request.dryRun ? links.MakeDryRun(kind,
                                          [&record](const std::string& frame) {
                                              record.frames += EscapeFrame(frame) + "\n";
                                          })
                       : links.Make(kind);
    std::unique_ptr<Transfer> transfer = MakeRequestTransfer(request, id, std::move(link));
    if (transfer) {
        const std::string tag = "pavrix-send: " + DimensionKey(id) + ": ";
        QObject::connect(transfer.get(), &Transfer::messageReported, context,
                         [&record, &err, tag](const TransferMessage& message) {
                             record.told = true;
                             err << tag << TerminalBytes(message.text) << '\n';
                             if (!message.detail.isEmpty()) {
                                 err << tag << TerminalBytes(message.detail) << '\n';
                             }
                             err << std::flush;
                         });
    }
    return transfer;
}

// How many displays of a fleet run ended which way.
struct FleetTally {
    int ok = 0;
    int sent = 0;
    int refused = 0;
    int failed = 0;
};

// The result word of one display, counted; `message` becomes the one its
// line shows.
const char* FleetResultWord(const FleetOutcome& outcome, LinkKind kind, const FleetRecord& record,
                            int id, std::string& message, FleetTally& tally) {
    switch (outcome.result) {
        case TransferResult::Succeeded:
            ++tally.ok;
            return "ok";
        case TransferResult::Sent:
            // Out, and nothing confirmed it.
            ++tally.sent;
            return "sent";
        case TransferResult::Failed:
            break;
        case TransferResult::Cancelled:
            message = LangTranslate(QStringLiteral("Transfer cancelled!")).toStdString();
            break;
        case TransferResult::Refused:
            if (kind == LinkKind::None && !record.told) {
                // Nothing was sent: the link, not the input, is at fault.
                message = SendMessage("noLinkResult");
                break;
            }
            ++tally.refused;
            if (message.empty()) {
                message = NotConfiguredText(id);
            }
            return "refused";
    }
    ++tally.failed;
    return "failed";
}

// Where the display is: its address over TCP, "serial" on the line.
std::string FleetWhere(LinkKind kind, const FleetDisplay& display) {
    if (kind == LinkKind::Serial) {
        return "serial";
    }
    if (kind == LinkKind::Tcp) {
        const std::string address = DisplayAddressText(ParseDisplayIdEntry(display.entry));
        if (!address.empty()) {
            return address;
        }
    }
    return "-";
}

FleetTally PrintFleetResults(const std::vector<FleetDisplay>& displays,
                             const std::vector<FleetRecord>& records,
                             const std::vector<FleetOutcome>& outcomes, LinkKind kind,
                             std::ostream& results) {
    FleetTally tally;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const FleetOutcome& outcome = outcomes[i];
        std::string message = TerminalBytes(outcome.finalMessage);
        const char* word =
            FleetResultWord(outcome, kind, records[i], displays[i].id, message, tally);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", outcome.seconds);
        results << DimensionKey(displays[i].id) << ' ' << FleetWhere(kind, displays[i]) << ' '
                << word << ' ' << seconds << ' ' << message << '\n';
    }
    results << SendMessage("fleetCount",
                           {std::to_string(tally.ok), std::to_string(displays.size())});
    if (tally.sent > 0) {
        results << SendMessage("fleetSent", {std::to_string(tally.sent)});
    }
    results << '\n';
    return tally;
}

int FleetExitStatus(const FleetTally& tally, std::size_t count) {
    if (tally.failed > 0) {
        return kExitFailed;
    }
    if (tally.refused == int(count)) {
        return kExitInvalid;
    }
    return tally.ok + tally.sent == int(count) ? kExitOk : kExitFailed;
}

// The same request to each display of the list, TCP displays at once and the
// serial line's one after another: a result line per display in ID order, then
// how many succeeded. With --dry-run each display's frames are kept apart and
// printed under its ID once all have ended.
int RunFleetRequest(const SendRequest& request, const LinkFactory& links,
                    const std::vector<int>& ids, std::ostream& out, std::ostream& err) {
    const LinkKind kind = RequestLinkKind(request, links);
    if (kind == LinkKind::None) {
        WarnOfNoLink(err);
    }
    const std::vector<FleetDisplay> displays = FleetDisplays(request, ids);
    std::vector<FleetRecord> records(displays.size());
    FleetRun fleet(
        displays, kind, request.parallel, [&](std::size_t index, const FleetDisplay& display) {
            return MakeFleetTransfer(request, links, display.id, records[index], &fleet, err);
        });
    const int signal = RunFleetToEnd(fleet);
    if (request.dryRun) {
        for (std::size_t i = 0; i < displays.size(); ++i) {
            out << "# " << DimensionKey(displays[i].id) << '\n' << records[i].frames;
        }
        out << std::flush;
    }
    return ReportFleetRun(displays, records, fleet.outcomes(), kind, signal,
                          MessagesStream(request, out, err));
}

}  // namespace

int ReportFleetRun(const std::vector<FleetDisplay>& displays,
                   const std::vector<FleetRecord>& records,
                   const std::vector<FleetOutcome>& outcomes, LinkKind kind, int signal,
                   std::ostream& results) {
    const FleetTally tally = PrintFleetResults(displays, records, outcomes, kind, results);
    if (signal != 0) {
        results << LangTranslate(QStringLiteral("Transfer cancelled!")).toStdString() << '\n'
                << std::flush;
        return 128 + signal;
    }
    results << std::flush;
    return FleetExitStatus(tally, displays.size());
}

int RunSendRequest(const SendRequest& request, const LinkFactory& links, std::ostream& out,
                   std::ostream& err) {
    if (const QString server = SendServerUrl(request); !server.isEmpty()) {
        return RunServerRequest(request, server, out, err);
    }
    if (request.subcommand == "list") {
        return ListDisplays(out, err);
    }
    if (request.subcommand == "ports") {
        return ListPorts(out);
    }
    if (request.subcommand == "status") {
        return RunStatusRequest(request, links, out, err);
    }
    if (const auto refusal = SendRequestRefusal(request)) {
        // One line for each display that refuses a text.
        std::istringstream lines(*refusal);
        for (std::string line; std::getline(lines, line);) {
            err << "pavrix-send: " << line << '\n';
        }
        return kExitInvalid;
    }
    const std::vector<int> ids = RequestedDisplays(request.ids, request.all);
    if (ids.size() > 1) {
        return RunFleetRequest(request, links, ids, out, err);
    }
    return IsDownload(request.subcommand)
               ? RunDownload(request, links, ids.front(), out, err)
               : RunCommandRequest(request, links, ids.front(), out, err);
}

}  // namespace pavrix
