/*
 * Lets the operator send a scrolling message file to one line of a display. The window hands its
 * control names and options to SendDialog, adds the line number field to the common controls, and
 * has the chosen file's header checked by CheckSrlFileHeader. Send packs the file, display entry
 * and line number into a ShiftTransfer and starts it.
 */
#include "scrolling/frm_send_shift.h"

#include "link/async_link.h"
#include "platform/qt_named.h"
#include "scrolling/localisers.h"
#include "scrolling/shift_file.h"
#include "scrolling/shift_transfer.h"

namespace pavrix {

namespace {

// Designated initialisers must keep the order in which SendDialogNames declares its members. The
// browse filter alternates caption and pattern between bars, here two pairs.
const SendDialogNames kSendShiftNames{
    .window = "frmSendShift",
    .title = "Send Scrolling Message",
    .fileFrame = "Source",
    .fileFrameCaption = "Scrolling Message File",
    .fileLabel = "lblFileName",
    .showsDimension = false,
    .destinationFrame = "Frame3D1",
    .idLabel = "Label1",
    .idList = "ComboID",
    .idListWidth = 300,
    .idListWithAddress = false,
    .numberStart = "1",
    .numberByteChecked = false,
    .numberHeldWhileSending = true,
    .statusFrame = "Frame3D2",
    .browseFilter = "Scrolling Message File|*.srl|All|*.*",
    .browseExclamation = true,
};

}  // namespace

frmSendShift::frmSendShift(LinkFactory links, QWidget* parent)
    : SendDialog(std::move(links), kSendShiftNames, parent) {
    // The label and field take m_destinationFrame as their parent, so they are made after
    // BuildDestination and before the layout that places them.
    BuildFileRow();
    BuildDestination();
    m_numberLabel = Captioned<QLabel>(m_destinationFrame, "Label2", " Line :");
    m_numberField = Named(new QLineEdit(m_destinationFrame), "txtLine");
    LayOutDestinationWithNumber(nullptr);
    BuildStatusAndButtons();
    ApplyLayout({});
    ConnectSignals();
    Load();
}

void frmSendShift::Localise() { LangApplyFrmSendShift(*this); }

// The dimension is left unset, in keeping with showsDimension being false.
bool frmSendShift::ReadFileHeader(const QString& path, SignDimension&, FileError& error) {
    return CheckSrlFileHeader(path, &error);
}

void frmSendShift::Send() {
    // Scrolling messages go over the serial port whatever the send mode says.
    auto transfer =
        std::make_unique<ShiftTransfer>(links().Make(LinkKind::Serial), FileToSend(), ChosenEntry(),
                                        NumberText(), ShiftTransfer::FileSource::Browsed);
    // The controls stay usable while the checks tell what is wrong, and wait
    // for the result from the moment the port opens.
    connect(transfer.get(), &ShiftTransfer::checksPassed, this,
            [this] { HoldControls(TransferControls()); });
    // The signal is connected first because the move leaves the local pointer null.
    StartTransfer(std::move(transfer), {}, lblSendStatus);
}

}  // namespace pavrix
