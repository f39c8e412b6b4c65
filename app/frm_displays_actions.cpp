// The board's actions on the selected displays: the commands, the
// downloads, and Cancel.
#include <QDateTime>
#include <QInputDialog>
#include <QLabel>
#include <QScopedValueRollback>
#include <algorithm>

#include "app/frm_displays.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "pages/page_transfer.h"
#include "pages/send_browse.h"
#include "platform/code_page.h"
#include "schedules/schedule_transfer.h"
#include "scrolling/shift_transfer.h"
#include "transfer/command_transfer.h"
#include "transfer/frm_page.h"

namespace pavrix {

namespace {

QString BoardText(const char* key, const char* english) {
    return LangText("frmDisplays", key, QLatin1String(english));
}

// The page that Run Page, Delete Page and Send Message File act on, asked
// once for all displays; none when the operator cancels.
std::optional<std::string> AskPage(QWidget* parent) {
    if (const std::optional<PageNumber> page = frmPage::Ask(parent)) {
        return page->text;
    }
    return std::nullopt;
}

// The schedule (A to J) that Send Schedule downloads into, asked once.
std::optional<std::string> AskScheduleLetter(QWidget* parent) {
    const QStringList letters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    bool ok = false;
    const QString letter = QInputDialog::getItem(
        parent, BoardText("DialogTitleSchedule", "Send Schedule"),
        BoardText("lblScheduleLetter", "Schedule (A to J):"), letters, 0, false, &ok);
    return ok ? std::optional(ToCp1252Lossy(letter)) : std::nullopt;
}

// The row that Send Scrolling Message scrolls on, asked once; each display
// checks it against its own rows.
std::optional<std::string> AskShiftLine(QWidget* parent) {
    bool ok = false;
    const QString line = QInputDialog::getText(
        parent, BoardText("DialogTitleShift", "Send Scrolling Message"),
        BoardText("lblShiftLine", "Line:"), QLineEdit::Normal, QStringLiteral("1"), &ok);
    return ok ? std::optional(ToCp1252Lossy(line)) : std::nullopt;
}

}  // namespace

void frmDisplays::CommandOnSelected(Action action, int commandRow, std::string page) {
    StartAction(
        action,
        [this, commandRow, page](const DisplayBoardRow& row) {
            return std::make_unique<CommandTransfer>(m_links.Make(), row.entry, commandRow,
                                                     CommandTransfer::KnownPage(page));
        },
        m_links.kind());
}

bool frmDisplays::Busy() const { return acting() || SelectedRows().empty(); }

void frmDisplays::onButPollClicked() { CommandOnSelected(Action::Poll, int(Command::Polling)); }

void frmDisplays::onButSetClockClicked() {
    CommandOnSelected(Action::SetClock, int(Command::SetClock));
}

void frmDisplays::onButRunPageClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    if (const std::optional<std::string> page = AskPage(this)) {
        CommandOnSelected(Action::RunPage, int(Command::RunPage), *page);
    }
}

bool frmDisplays::ConfirmDelete(const QString& question) {
    return ActivePrompts().Message(question, BoardText("DialogTitleDelete", "Delete"),
                                   PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

void frmDisplays::onButDeletePageClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::optional<std::string> page = AskPage(this);
    if (!page) {
        return;
    }
    const std::size_t count = SelectedRows().size();
    const QString question =
        (count == 1 ? BoardText("msgConfirmDeletePage1", "Delete page %1 on 1 display?")
                    : BoardText("msgConfirmDeletePage", "Delete page %1 on %2 displays?")
                          .arg(QStringLiteral("%1"), QString::number(count)))
            .arg(FromCp1252(PageDigits(*page)));
    if (ConfirmDelete(question)) {
        CommandOnSelected(Action::DeletePage, int(Command::DeletePage), *page);
    }
}

void frmDisplays::onButDeleteAllClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::size_t count = SelectedRows().size();
    const QString question =
        count == 1
            ? BoardText("msgConfirmDeleteAll1", "Delete all pages on 1 display?")
            : BoardText("msgConfirmDeleteAll", "Delete all pages on %1 displays?").arg(count);
    if (ConfirmDelete(question)) {
        CommandOnSelected(Action::DeleteAll, int(Command::DeleteAll));
    }
}

void frmDisplays::onButSendMsgClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::optional<QString> path =
        BrowseSendFile(QStringLiteral("Message File|*.msg|All|*.*"), m_browseMsg);
    if (!path) {
        return;
    }
    const std::optional<std::string> page = AskPage(this);
    if (!page) {
        return;
    }
    // Each display runs the checks of a page download itself: one of another
    // dimension is refused in its own row.
    StartAction(
        Action::SendMsgFile,
        [this, file = *path, pageText = *page](const DisplayBoardRow& row) {
            auto transfer =
                std::make_unique<PageTransfer>(m_links.Make(), file, row.entry, pageText);
            // A refused display's cause names the page's dimension and its own.
            transfer->NameDimensionsInDetail();
            return transfer;
        },
        m_links.kind());
}

void frmDisplays::onButSendSchClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::optional<QString> path =
        BrowseSendFile(QStringLiteral("Schedule File|*.sch|All|*.*"), m_browseSch, false);
    if (!path) {
        return;
    }
    const std::optional<std::string> letter = AskScheduleLetter(this);
    if (!letter) {
        return;
    }
    // The header is read for each display: one of another dimension is refused in its row.
    StartAction(
        Action::SendSchFile,
        [this, file = *path, letter = *letter](const DisplayBoardRow& row) {
            return std::make_unique<ScheduleTransfer>(m_links.Make(), file, row.entry, letter,
                                                      std::nullopt);
        },
        m_links.kind());
}

void frmDisplays::onButSendShiftClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::optional<QString> path =
        BrowseSendFile(QStringLiteral("Scrolling Message File|*.srl|All|*.*"), m_browseShift);
    if (!path) {
        return;
    }
    const std::optional<std::string> line = AskShiftLine(this);
    if (!line) {
        return;
    }
    // Scrolling messages go over the serial line whatever the send mode says.
    StartAction(
        Action::SendShiftFile,
        [this, file = *path, line = *line](const DisplayBoardRow& row) {
            return std::make_unique<ShiftTransfer>(m_links.Make(LinkKind::Serial), file,
                                                   row.serialEntry, line,
                                                   ShiftTransfer::FileSource::Browsed);
        },
        LinkKind::Serial);
}

void frmDisplays::onButCancelClicked() {
    if (m_afterRefresh) {
        // The action that waited for the line never starts.
        m_afterRefresh = nullptr;
        const QDateTime now = QDateTime::currentDateTime();
        for (const int row : m_actionRows) {
            m_board.SetCancelled(row, now);
        }
        m_actionRows.clear();
    }
    for (Run* run : {&m_action, &m_refresh}) {
        if (run->fleet) {
            run->fleet->cancel();
        }
    }
    UpdateControls();
}

void frmDisplays::StartAction(Action action, MakeTransfer make, LinkKind kind) {
    std::vector<int> rows = SelectedRows();
    if (acting() || rows.empty()) {
        return;
    }
    m_actionRows = std::set<int>(rows.begin(), rows.end());
    m_footerFromAction = true;
    lblStatus->clear();
    for (const int row : rows) {
        m_board.StartRow(row, LangTranslate(QStringLiteral("waiting")));
    }
    if (refreshing() && kind == LinkKind::Serial && m_refresh.kind == LinkKind::Serial) {
        // One line: the refresh stops, and the action starts once it has let go of the port.
        m_afterRefresh = [this, action, rows, make = std::move(make), kind] {
            RunAction(action, rows, make, kind);
        };
        m_refresh.fleet->cancel();
        UpdateControls();
        return;
    }
    TakeFromRefresh(rows);
    RunAction(action, std::move(rows), std::move(make), kind);
}

void frmDisplays::TakeFromRefresh(const std::vector<int>& rows) {
    if (!refreshing()) {
        return;
    }
    for (std::size_t index = 0; index < m_refresh.rows.size(); ++index) {
        if (std::binary_search(rows.begin(), rows.end(), m_refresh.rows[index])) {
            ++m_refresh.taken;
            // A poll that runs stops now; one that waits its turn never starts.
            if (Transfer* poll = m_refresh.fleet->transfer(index)) {
                poll->cancel();
            }
        }
    }
}

void frmDisplays::RunAction(Action action, std::vector<int> rows, MakeTransfer make,
                            LinkKind kind) {
    m_action.action = action;
    m_action.automatic = false;
    m_action.rows = std::move(rows);
    StartFleet(m_action, kind, std::move(make));
}

}  // namespace pavrix
