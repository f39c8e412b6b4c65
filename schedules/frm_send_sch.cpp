/*
 * Fills in the parts of the general send dialog that are particular to schedules. The constructor
 * builds the controls from a table of names and adds a frame for the schedule letter. Choosing a
 * file leads through the header check to ShowDimension, which keeps the rows and columns. Send
 * then hands them, with the file, the chosen display and the letter, to a ScheduleTransfer that
 * the base dialog runs.
 */
#include "schedules/frm_send_sch.h"

#include <QHBoxLayout>

#include "core/numeric_value.h"
#include "lang/file_error_message.h"
#include "platform/code_page.h"
#include "platform/qt_named.h"
#include "schedules/localisers.h"
#include "schedules/schedule_file.h"
#include "schedules/schedule_transfer.h"
#include "transfer/send_dialog_support.h"

namespace pavrix {

namespace {

const SendDialogNames kSendSchNames{
    .window = "frmSendSch",
    .title = "Send Schedule",
    .fileFrame = "frameFile",
    .fileFrameCaption = "Schedule File",
    .fileLabel = "lblSchFileName",
    .showsDimension = true,
    .destinationFrame = "FrameDestination",
    .idLabel = "LabelDisplayID",
    .idList = "ComboSchID",
    .idListWidth = 360,
    .idListWithAddress = true,
    .numberStart = "A",
    .numberByteChecked = true,
    // The schedule letter stays editable while a schedule goes out.
    .numberHeldWhileSending = false,
    .statusFrame = "FrameStatus",
    .browseFilter = "Schedule File|*.sch|All|*.*",
    .browseExclamation = false,
};

}  // namespace

frmSendSch::frmSendSch(LinkFactory links, QWidget* parent)
    : SendDialog(std::move(links), kSendSchNames, parent) {
    // The order matters: FrameSchNo is null until BuildScheduleNumber has run, and ApplyLayout
    // needs it. Signals and loading come last, when all the controls exist.
    BuildFileRow();
    BuildDestination();
    LayOutDestinationAlone();
    BuildScheduleNumber();
    BuildStatusAndButtons();
    ApplyLayout({FrameSchNo});
    ConnectSignals();
    Load();
}

void frmSendSch::BuildScheduleNumber() {
    FrameSchNo = Captioned<QGroupBox>(this, "FrameSchNo", "Schedule No");
    m_numberLabel = Captioned<QLabel>(FrameSchNo, "lblSchNo", "Schedule No.");
    m_numberField = Named(new QLineEdit(FrameSchNo), "txtSchNo");
    Label2 = Captioned<QLabel>(FrameSchNo, "Label2", "(A - J)");
    auto* number = new QHBoxLayout(FrameSchNo);
    number->addWidget(m_numberLabel);
    number->addWidget(m_numberField);
    number->addWidget(Label2);
    number->addStretch(1);
}

void frmSendSch::Localise() { LangApplyFrmSendSch(*this); }

bool frmSendSch::ReadFileHeader(const QString& path, SignDimension& dimension, FileError& error) {
    return CheckSchFileHeader(path, dimension.rows, dimension.columns, &error);
}

void frmSendSch::ShowHeaderError(FileError error) {
    // This dialog's message for a missing folder has no "!".
    if (error == FileError::PathNotValid) {
        ShowTranslated("Path Not Valid");
    } else {
        SendDialog::ShowHeaderError(error);
    }
}

// A browsed header shows its numbers as the sign counts positions; the
// editor's dimension as the editor shows it.
void frmSendSch::ShowDimension(const SignDimension& dimension, bool browsed) {
    // The plain numbers are kept in both cases; only the label text depends on where they came
    // from.
    m_dimension = dimension;
    lblRow->setText(browsed ? FromCp1252(SignPositionText(dimension.rows))
                            : QString::number(dimension.rows));
    lblCol->setText(browsed ? FromCp1252(SignPositionText(dimension.columns))
                            : QString::number(dimension.columns));
}

void frmSendSch::Send() {
    // Every Send makes a new link and a new transfer, and the unique_ptr passes ownership to
    // StartSend. The texts are read at this moment, so later edits of the letter do not reach a
    // transfer already started.
    StartSend(std::make_unique<ScheduleTransfer>(
        links().Make(), FileToSend(), ChosenEntry(), NumberText(),
        ScheduleDimension{m_dimension.rows, m_dimension.columns}));
}

}  // namespace pavrix
