/*
 * Shows the command window and turns the selected row into a CommandTransfer. The constructor
 * builds the controls, and Load() fills both lists before the language file is applied. Send()
 * hands each transfer a fresh link and a callback to AskPageNumber(), which the transfer awaits
 * with its link open when the command needs a page.
 */
#include "transfer/frm_command.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/qt_display_id_list.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/link_layer.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "transfer/command_transfer.h"
#include "transfer/frm_page.h"
#include "transfer/localisers.h"

namespace pavrix {

// Members are initialised in the order the class declares them, so each box or panel must be
// declared before the controls that take it as parent.
frmCommand::frmCommand(LinkFactory links, QWidget* parent)
    : TransferDialog(std::move(links), parent),
      FrameID(Named(new QGroupBox(QStringLiteral("ID Number"), this), "FrameID")),
      ComboID(Named(new QComboBox(FrameID), "ComboID")),
      PanelCommand(Named(new QFrame(this), "PanelCommand")),
      ListCommand(Named(new QListWidget(PanelCommand), "ListCommand")),
      FrameStatus(Named(new QGroupBox(QStringLiteral("Status"), this), "FrameStatus")),
      lblStatus(Captioned<QLabel>(FrameStatus, "lblStatus", "")),
      PanelButtons(Named(new QFrame(this), "PanelButtons")),
      butSend(Named(new QPushButton(QStringLiteral("Send"), PanelButtons), "butSend")),
      butDone(Named(new QPushButton(QStringLiteral("Done"), PanelButtons), "butDone")) {
    setObjectName(QStringLiteral("frmCommand"));
    setWindowTitle(QStringLiteral("Command"));
    ComboID->setMinimumWidth(320);
    for (QFrame* panel : {PanelCommand, PanelButtons}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    }
    (new QVBoxLayout(FrameID))->addWidget(ComboID);
    (new QVBoxLayout(PanelCommand))->addWidget(ListCommand);
    (new QVBoxLayout(FrameStatus))->addWidget(lblStatus);
    auto* buttons = new QHBoxLayout(PanelButtons);
    buttons->addWidget(butSend);
    buttons->addWidget(butDone);
    // Inherited rather than made here; the layout moves it into PanelButtons beside the other two.
    buttons->addWidget(butCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameID);
    layout->addWidget(PanelCommand);
    layout->addWidget(FrameStatus);
    layout->addWidget(PanelButtons);

    connect(butSend, &QPushButton::clicked, this, &frmCommand::onButSendClicked);
    connect(butDone, &QPushButton::clicked, this, &frmCommand::onButDoneClicked);
    connect(ListCommand, &QListWidget::itemDoubleClicked, this, &frmCommand::onButSendClicked);
    Load();
    ListCommand->setAccessibleName(QStringLiteral("Commands"));
    NameControlsAfterLabels(*this);
}

void frmCommand::Load() {
    FillDisplayIdList(*ComboID, true);
    // The row number is what CommandTransfer casts to a Command, so the items must keep the order
    // of kCommandTexts: no sorting, no leaving out.
    for (const char* text : kCommandTexts) {
        ListCommand->addItem(QString::fromLatin1(text));
    }
    ListCommand->setCurrentRow(0);
    // Tall enough for the five commands, no more.
    ListCommand->setFixedHeight(ListCommand->sizeHintForRow(0) * ListCommand->count() +
                                2 * ListCommand->frameWidth() + 4);
    // Comes after the list is filled, because the localiser renames the items already there by
    // their index.
    if (LanguageOn) {
        LangApplyFrmCommand(*this);
    }
}

void frmCommand::onButSendClicked() { Send(); }

void frmCommand::Send() {
    // A double-click in the list leads here as well as the button, so a second request during a
    // transfer is dropped.
    if (transferRunning()) {
        return;
    }
    auto transfer = std::make_unique<CommandTransfer>(
        links().Make(), ComboID->currentText().toStdString(), ListCommand->currentRow(),
        [this] { return AskPageNumber(); });
    StartTransfer(std::move(transfer), {butSend, butDone, ComboID, ListCommand}, lblStatus);
}

Task<std::optional<std::string>> frmCommand::AskPageNumber() {
    // Open, not exec: the transfer waits for the answer as one of its steps,
    // with no event loop of its own inside the transfer.
    frmPage page(this);
    Wake wake;
    // Connected before the dialog opens, so that its end cannot be missed. QDialog emits finished
    // for OK, Cancel and closing the window alike, so each of them wakes the transfer.
    wake.On(&page, &QDialog::finished);
    page.open();
    co_await wake.Sleep();
    // Without an answer the transfer sends nothing; an accepted empty field is still an answer.
    if (!page.answer()) {
        co_return std::nullopt;
    }
    co_return page.answer()->text;
}

void frmCommand::onButDoneClicked() { accept(); }

}  // namespace pavrix
