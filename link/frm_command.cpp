/*
 * Lets the operator pick a display ID and one command, then opens the link, runs the command's
 * exchange over it and closes it again before the click handler returns. A click on Send and a
 * double click in the list both enter through onButSendClicked, whose busy flag also makes reject
 * ignore a close request while a wait processes events. Send lends the dialog's own port, client
 * and timer to a TransferLink that lives for one command. The selected row is cast straight to a
 * Command, so the list must keep the order of kCommandTexts.
 */
#include "link/frm_command.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/qt_display_id_list.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/dialog_results.h"
#include "link/frame_link.h"
#include "link/frm_page.h"
#include "link/localisers.h"
#include "link/send_dialog_support.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"

namespace pavrix {

namespace {}  // namespace

// Members are initialised in the header's order, which has to keep FrameID, PanelCommand and
// PanelButtons ahead of the widgets that take them as parent.
frmCommand::frmCommand(QWidget* parent)
    : EnterlessDialog(parent),
      FrameID(Named(new QGroupBox(QStringLiteral("ID Number"), this), "FrameID")),
      ComboID(Named(new QComboBox(FrameID), "ComboID")),
      PanelCommand(Named(new QFrame(this), "PanelCommand")),
      ListCommand(Named(new QListWidget(PanelCommand), "ListCommand")),
      PanelButtons(Named(new QFrame(this), "PanelButtons")),
      butSend(Named(new QPushButton(QStringLiteral("Send"), PanelButtons), "butSend")),
      butDone(Named(new QPushButton(QStringLiteral("Done"), PanelButtons), "butDone")),
      Comm1(Named(new QSerialPort(this), "Comm1")),
      Winsock1(Named(new QTcpSocket(this), "Winsock1")),
      Timer1(Named(new TransferTimer(this), "Timer1")) {
    setObjectName(QStringLiteral("frmCommand"));
    setWindowTitle(QStringLiteral("Command"));
    ComboID->setMinimumWidth(320);
    for (QFrame* panel : {PanelCommand, PanelButtons}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    }
    (new QVBoxLayout(FrameID))->addWidget(ComboID);
    (new QVBoxLayout(PanelCommand))->addWidget(ListCommand);
    auto* buttons = new QHBoxLayout(PanelButtons);
    buttons->addWidget(butSend);
    buttons->addWidget(butDone);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameID);
    layout->addWidget(PanelCommand);
    layout->addWidget(PanelButtons);

    connect(butSend, &QPushButton::clicked, this, &frmCommand::onButSendClicked);
    connect(butDone, &QPushButton::clicked, this, &frmCommand::onButDoneClicked);
    // The slot drops the clicked item that this signal carries; Send reads the current row
    // instead.
    connect(ListCommand, &QListWidget::itemDoubleClicked, this, &frmCommand::onButSendClicked);
    Load();
    ListCommand->setAccessibleName(QStringLiteral("Commands"));
    NameControlsAfterLabels(*this);
}

void frmCommand::Load() {
    FillDisplayIdList(*ComboID, true);
    // The row becomes the command: row 3, "Delete Page", is Command::DeletePage.
    for (const char* text : kCommandTexts) {
        ListCommand->addItem(QString::fromLatin1(text));
    }
    ListCommand->setCurrentRow(0);
    // Tall enough for the five commands, no more.
    ListCommand->setFixedHeight(ListCommand->sizeHintForRow(0) * ListCommand->count() +
                                2 * ListCommand->frameWidth() + 4);
    if (LanguageOn) {
        LangApplyFrmCommand(*this);
    }
}

void frmCommand::DisableCommandControls() {
    m_busyControls.Disable({butSend, butDone, ComboID, ListCommand});
}

void frmCommand::EnableCommandControls() {
    m_busyControls.Enable({butSend, butDone, ComboID, ListCommand});
}

void frmCommand::onButSendClicked() {
    // The waits process events: a second click must not start a second transfer.
    if (m_busy) {
        return;
    }
    m_busy = true;
    // Send returns early in several places; setting the flag around the call clears it after each
    // of them.
    Send();
    m_busy = false;
}

void frmCommand::Send() {
    if (ComboID->currentText().trimmed().isEmpty()) {
        ShowMessage(LangTranslate("Empty ID!"));
        return;
    }
    // Open gets the whole entry, the exchange just the number parsed from it.
    const std::string entry = ComboID->currentText().toStdString();
    const int displayId = ParseDisplayIdEntry(entry).id;

    TransferLink link(*Comm1, *Winsock1, *Timer1);
    const LinkOpenResult opened = link.Open(entry);
    if (opened != LinkOpenResult::Opened) {
        ShowLinkOpenFailure(opened, *Comm1, LangTranslate("Command"), PromptIcon::Warning);
        EnableCommandControls();
        return;
    }

    const int row = ListCommand->currentRow();
    const auto command = static_cast<Command>(row);
    // With no row selected currentRow() is -1, which fails this check before the cast value is
    // used.
    bool run = row >= 0 && row < int(kCommandTexts.size());
    if (run && CommandNeedsPage(command)) {
        frmPage page(this);
        page.exec();
        // Without an OK nothing is sent, but the link is already open and still has to reach the
        // Close below.
        run = PageDialogResult;
    }
    if (run) {
        DisableCommandControls();
        const CommandReport report =
            RunCommand(link, command, displayId, PageNumberText, QDateTime::currentDateTime());
        if (report.shown) {
            ShowMessage(report.text, report.title, report.icon);
        }
        EnableCommandControls();
    }
    // Reached with or without a command sent: the link waits 300 ms on the transfer timer while
    // still open.
    link.Pause(300);
    link.Close();
}

void frmCommand::onButDoneClicked() { accept(); }

// QDialog routes Escape and the window's close button here.
void frmCommand::reject() {
    if (!m_busy) {
        QDialog::reject();
    }
}

}  // namespace pavrix
