/*
 * Fills in the SendDialog base class for message files: a table of names and options, a
 * constructor that puts the window together from the base's building steps, and overrides for the
 * header check, the dimension display, the captions and the transfer. The rows and columns of a
 * file's header travel in a SignDimension, which ShowDimension matches against the display list.
 * Send passes the file, the chosen display entry and the page number to a PageTransfer.
 */
#include "pages/frm_send_msg.h"

#include <string>

#include "core/settings.h"
#include "pages/localisers.h"
#include "pages/message_file.h"
#include "pages/page_transfer.h"
#include "platform/code_page.h"
#include "platform/qt_named.h"

namespace pavrix {

namespace {

const SendDialogNames kSendMsgNames{
    .window = "frmSendMsg",
    .title = "Send Message",
    .fileFrame = "frameFile",
    .fileFrameCaption = "Message File",
    .fileLabel = "lblFileName",
    .showsDimension = true,
    .destinationFrame = "FrameDestination",
    .idLabel = "LabelDisplayID",
    .idList = "ComboID",
    .idListWidth = 360,
    .idListWithAddress = true,
    .numberStart = "001",
    .numberByteChecked = true,
    .numberHeldWhileSending = true,
    .statusFrame = "FrameStatus",
    .browseFilter = "Message File|*.msg|All|*.*",
    .browseExclamation = true,
};

}  // namespace

frmSendMsg::frmSendMsg(LinkFactory links, QWidget* parent)
    : SendDialog(std::move(links), kSendMsgNames, parent) {
    BuildFileRow();
    BuildDestination();
    // These widgets go into m_destinationFrame, so they follow BuildDestination.
    m_numberLabel = Captioned<QLabel>(m_destinationFrame, "Label2", " Page :");
    m_numberField = Named(new QLineEdit(m_destinationFrame), "txtPage");
    Label5 = Captioned<QLabel>(m_destinationFrame, "Label5", "(001 - 120)");
    LayOutDestinationWithNumber(Label5);
    BuildStatusAndButtons();
    ApplyLayout({});
    ConnectSignals();
    Load();
}

void frmSendMsg::Localise() { LangApplyFrmSendMsg(*this); }

bool frmSendMsg::ReadFileHeader(const QString& path, SignDimension& dimension, FileError& error) {
    return CheckMsgFileHeader(path, dimension.rows, dimension.columns, &error);
}

void frmSendMsg::ShowDimension(const SignDimension& dimension, bool) {
    lblRow->setText(QString::number(dimension.rows));
    lblCol->setText(QString::number(dimension.columns));
    for (int i = 0; i < m_idList->count(); ++i) {
        // The list text is turned back into a display id, which indexes DisplayTable.
        const std::optional<std::string> entry = ToCp1252(m_idList->itemText(i));
        const DisplayEntry& display =
            DisplayTable[std::size_t(ParseDisplayIdEntry(entry.value_or(std::string())).id)];
        // Both numbers must agree: a 2 by 80 file passes over a 2 by 100 display.
        if (display.Rows == dimension.rows && display.Columns == dimension.columns) {
            m_idList->setCurrentIndex(i);
            return;
        }
    }
}

void frmSendMsg::Send() {
    auto transfer =
        std::make_unique<PageTransfer>(links().Make(), FileToSend(), ChosenEntry(), NumberText());
    transfer->NameDimensionsInDetail();
    // The transfer is set up before this call, because the move leaves the pointer null.
    StartSend(std::move(transfer));
}

}  // namespace pavrix
