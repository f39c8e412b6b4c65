#include "tools/send/send_jobs.h"

#include <QDir>
#include <QTemporaryDir>
#include <array>
#include <variant>

#include "core/settings.h"
#include "link/link_factory.h"
#include "link/link_frames.h"
#include "pages/message_file.h"
#include "pages/page_transfer.h"
#include "pages/text_page.h"
#include "platform/name_table.h"
#include "schedules/schedule_transfer.h"
#include "scrolling/shift_transfer.h"
#include "tools/send/send_common.h"
#include "tools/send/send_messages.h"
#include "tools/send/terminal_text.h"
#include "transfer/command_transfer.h"

namespace pavrix {

namespace {

constexpr std::array<ValueName<Command>, 5> kCommands = {{
    {Command::Polling, "poll"},
    {Command::SetClock, "clock"},
    {Command::DeleteAll, "delete-all"},
    {Command::DeletePage, "delete-page"},
    {Command::RunPage, "run-page"},
}};

constexpr std::array<ValueName<TransferResult>, 5> kResults = {{
    {TransferResult::Succeeded, "ok"},
    {TransferResult::Sent, "sent"},
    {TransferResult::Failed, "failed"},
    {TransferResult::Refused, "refused"},
    {TransferResult::Cancelled, "cancelled"},
}};

TextPageDisplay TextDisplayOf(int id) {
    const DisplayEntry& entry = DisplayTable[std::size_t(id)];
    return {entry.Rows, entry.Columns, entry.ColorType == 0};
}

// Keeps the folder of a text page for as long as the transfer that reads it.
class PageFolder : public QObject {
public:
    PageFolder(std::unique_ptr<QTemporaryDir> folder, QObject* transfer)
        : QObject(transfer), m_folder(std::move(folder)) {}

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

// The Send Message dialog's Send of the page that the text makes for the
// display. A display that is not configured gets an empty page, which the
// dialog's checks refuse by its ID.
std::unique_ptr<Transfer> MakeTextTransfer(const SendRequest& request, int id,
                                           std::unique_ptr<AsyncLink> link) {
    PageMessage page;
    if (DisplayTable[std::size_t(id)].configured()) {
        TextPageOutcome outcome = TextToPage(request.lines, TextDisplayOf(id), {request.truncate});
        if (std::holds_alternative<TextPageError>(outcome)) {
            return nullptr;
        }
        page = std::get<PageMessage>(std::move(outcome));
    }
    auto folder = request.textFolder.isEmpty()
                      ? std::make_unique<QTemporaryDir>()
                      : std::make_unique<QTemporaryDir>(
                            QDir(request.textFolder).filePath(QStringLiteral("text-XXXXXX")));
    const QString path =
        QDir(folder->path())
            .filePath(QString::fromStdString(DimensionKey(id)) + QStringLiteral(".MSG"));
    if (!folder->isValid() || WriteMsgFile(page, path) != FileError::None) {
        return nullptr;
    }
    auto transfer = std::make_unique<PageTransfer>(std::move(link), path, DisplayEntryText(id),
                                                   request.page.value_or("001"));
    new PageFolder(std::move(folder), transfer.get());
    return transfer;
}

// The lines that the text refuses for the displays, each named by its
// display when there are several.
std::string TextRefusals(const SendRequest& request, const std::vector<int>& ids) {
    std::string refusals;
    for (const int id : ids) {
        if (!DisplayTable[std::size_t(id)].configured()) {
            continue;
        }
        const TextPageOutcome outcome =
            TextToPage(request.lines, TextDisplayOf(id), {request.truncate});
        if (const auto* error = std::get_if<TextPageError>(&outcome)) {
            refusals += (refusals.empty() ? "" : "\n") +
                        (ids.size() > 1 ? DimensionKey(id) + ": " : std::string()) +
                        TerminalText(TextPageErrorText(*error));
        }
    }
    return refusals;
}

}  // namespace

const char* TransferResultWord(TransferResult result) { return NameOf(kResults, result); }

std::optional<TransferResult> TransferResultNamed(std::string_view word) {
    return ValueNamed(kResults, word);
}

bool IsDownload(const std::string& subcommand) {
    return subcommand == "page" || subcommand == "schedule" || subcommand == "scroll" ||
           subcommand == "text";
}

LinkKind RequestLinkKind(const SendRequest& request, const LinkFactory& links) {
    // Scrolling messages go over the serial link whatever SendMode says.
    return request.subcommand == "scroll" ? LinkKind::Serial : links.kind();
}

std::optional<std::string> SendRequestRefusal(const SendRequest& request) {
    if (!IsDownload(request.subcommand) && !ValueNamed(kCommands, request.subcommand)) {
        return SendMessage("unknownCommand", {TerminalText(request.subcommand)});
    }
    const std::vector<int> ids = RequestedDisplays(request.ids, request.all);
    if (ids.empty()) {
        return SendMessage("noDisplay");
    }
    // A control character in SendMode is no choice of "neither" but a damaged
    // setting: the request is refused as it stands, with no attempt told.
    if (request.subcommand != "scroll" && LinkFactory::FromSettings().kind() == LinkKind::None &&
        HoldsControlCharacter(LinkSettings.SendMode)) {
        return SendMessage("damagedSendMode", {LinkSettings.SendMode});
    }
    // One display is the tool's to refuse; of several, each tells its own.
    if (ids.size() == 1 && !IsDownload(request.subcommand) &&
        DisplayEntryText(ids.front()).empty()) {
        return NotConfiguredText(ids.front());
    }
    if (request.subcommand == "text") {
        if (std::string refusals = TextRefusals(request, ids); !refusals.empty()) {
            return refusals;
        }
    }
    return std::nullopt;
}

std::unique_ptr<Transfer> MakeRequestTransfer(const SendRequest& request, int id,
                                              std::unique_ptr<AsyncLink> link) {
    if (request.subcommand == "page") {
        // The Send Message dialog's Send.
        const auto own = request.displayFiles.find(id);
        return std::make_unique<PageTransfer>(
            std::move(link), own != request.displayFiles.end() ? own->second : request.file,
            DisplayEntryText(id), request.page.value_or("001"));
    }
    if (request.subcommand == "text") {
        return MakeTextTransfer(request, id, std::move(link));
    }
    if (request.subcommand == "schedule") {
        // The Send Schedule dialog's Send, for a file that no editor has read: its
        // header gives the dimension that the dialog's labels hold.
        return std::make_unique<ScheduleTransfer>(
            std::move(link), request.file, DisplayEntryText(id), request.letter, std::nullopt);
    }
    if (request.subcommand == "scroll") {
        // The Send Scrolling Message dialog's Send, for a file that no Browse has checked.
        return std::make_unique<ShiftTransfer>(std::move(link), request.file,
                                               DisplayEntryText(id, false), request.row,
                                               ShiftTransfer::FileSource::Unchecked);
    }
    const std::optional<Command> command = ValueNamed(kCommands, request.subcommand);
    const std::string entry = DisplayEntryText(id);
    if (!command || entry.empty()) {
        return nullptr;
    }
    const std::string page = request.page.value_or("");
    return std::make_unique<CommandTransfer>(std::move(link), entry, int(*command),
                                             CommandTransfer::KnownPage(page));
}

}  // namespace pavrix
