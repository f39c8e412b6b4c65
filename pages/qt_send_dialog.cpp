/*
 * Builds and runs the common part of the send dialogs, with names and options from a
 * SendDialogNames table. A derived dialog calls the building steps, makes its own number label and
 * field between them, then lays out, connects and loads. The file to send is held in m_file, set
 * by Prepare or replaced by a successful Browse, and the derived Send reads it and passes a
 * transfer to StartSend.
 */
#include "pages/qt_send_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/qt_display_id_list.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "pages/send_browse.h"
#include "platform/code_page.h"
#include "platform/cp1252_validator.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "transfer/send_dialog_support.h"

namespace pavrix {

namespace {

constexpr int kFileLabelWidth = 360;
// An upper limit, unlike the other two widths, which are minimums: the number field stays short
// however wide the dialog grows.
constexpr int kNumberFieldWidth = 80;
constexpr int kStatusWidth = 240;

}  // namespace

// `names` is kept by reference, so the table must outlive the dialog. No control of the send form
// is made here; the derived dialog calls the building steps.
SendDialog::SendDialog(LinkFactory links, const SendDialogNames& names, QWidget* parent)
    : TransferDialog(std::move(links), parent), m_names(names) {
    setObjectName(QLatin1String(names.window));
    setWindowTitle(QLatin1String(names.title));
    setModal(true);
}

void SendDialog::BuildFileRow() {
    m_fileFrame = Captioned<QGroupBox>(this, m_names.fileFrame, m_names.fileFrameCaption);
    // The Row and Col labels exist only in this branch. Their pointers stay null otherwise, so
    // code that touches them must test showsDimension first, as Load does.
    if (m_names.showsDimension) {
        m_fileLabel = Captioned<QLabel>(m_fileFrame, m_names.fileLabel, "");
        LabelRow = Captioned<QLabel>(m_fileFrame, "LabelRow", "Row:");
        lblRow = Captioned<QLabel>(m_fileFrame, "lblRow", "");
        LabelCol = Captioned<QLabel>(m_fileFrame, "LabelCol", "Col:");
        lblCol = Captioned<QLabel>(m_fileFrame, "lblCol", "");
        butBrowse = Captioned<QPushButton>(m_fileFrame, "butBrowse", "Browse");
        auto* file = new QGridLayout(m_fileFrame);
        file->addWidget(m_fileLabel, 0, 0, 1, 5);
        file->addWidget(LabelRow, 1, 0);
        file->addWidget(lblRow, 1, 1);
        file->addWidget(LabelCol, 1, 2);
        file->addWidget(lblCol, 1, 3);
        file->addWidget(butBrowse, 1, 4);
        file->setColumnStretch(1, 1);
        file->setColumnStretch(3, 1);
    } else {
        butBrowse = Captioned<QPushButton>(m_fileFrame, "butBrowse", "Browse");
        m_fileLabel = Captioned<QLabel>(m_fileFrame, m_names.fileLabel, "");
        auto* file = new QGridLayout(m_fileFrame);
        file->addWidget(m_fileLabel, 0, 0, 1, 2);
        file->addWidget(butBrowse, 1, 1);
        file->setColumnStretch(0, 1);
    }
    m_fileLabel->setMinimumWidth(kFileLabelWidth);
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void SendDialog::BuildDestination() {
    m_destinationFrame = Captioned<QGroupBox>(this, m_names.destinationFrame, "Destination");
    m_idLabel = Captioned<QLabel>(m_destinationFrame, m_names.idLabel, "ID Number");
    m_idList = Named(new QComboBox(m_destinationFrame), m_names.idList);
    m_idList->setMinimumWidth(m_names.idListWidth);
    m_idLabel->setBuddy(m_idList);
}

// The number row's controls are the destination frame's unless the dialog
// has made them in a frame of its own.
void SendDialog::LayOutDestinationWithNumber(QLabel* hint) {
    // The list starts in column 1, so this number is also its span. With a hint, the field, the
    // hint and an empty stretching column 3 lie under it; without one, column 2 is the empty
    // stretching one.
    const int lastColumn = hint != nullptr ? 3 : 2;
    auto* destination = new QGridLayout(m_destinationFrame);
    destination->addWidget(m_idLabel, 0, 0);
    destination->addWidget(m_idList, 0, 1, 1, lastColumn);
    destination->addWidget(m_numberLabel, 1, 0);
    destination->addWidget(m_numberField, 1, 1);
    if (hint != nullptr) {
        destination->addWidget(hint, 1, 2);
    }
    destination->setColumnStretch(lastColumn, 1);
}

// Leaves the number label and field out, so the derived dialog must place them itself, for
// instance in a frame passed to ApplyLayout as `middle`.
void SendDialog::LayOutDestinationAlone() {
    auto* destination = new QHBoxLayout(m_destinationFrame);
    destination->addWidget(m_idLabel);
    destination->addWidget(m_idList, 1);
}

void SendDialog::BuildStatusAndButtons() {
    m_statusFrame = Captioned<QGroupBox>(this, m_names.statusFrame, "Send Status");
    lblSendStatus = Captioned<QLabel>(m_statusFrame, "lblSendStatus", "");
    lblSendStatus->setMinimumWidth(kStatusWidth);
    (new QVBoxLayout(m_statusFrame))->addWidget(lblSendStatus);
    butSend = Captioned<QPushButton>(this, "butSend", "Send");
    butDone = Captioned<QPushButton>(this, "butDone", "Done");
}

// Uses the frames, the buttons and the number label and field without null checks, so all of them
// must exist by now. The inherited butCancel joins the row after Send and Done.
void SendDialog::ApplyLayout(const QList<QWidget*>& middle) {
    m_numberField->setMaximumWidth(kNumberFieldWidth);
    if (m_names.numberByteChecked) {
        m_numberField->setValidator(new Cp1252Validator(m_numberField));
    }
    m_numberLabel->setBuddy(m_numberField);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butSend);
    buttons->addWidget(butDone);
    buttons->addWidget(butCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fileFrame);
    layout->addWidget(m_destinationFrame);
    for (QWidget* frame : middle) {
        layout->addWidget(frame);
    }
    layout->addWidget(m_statusFrame);
    layout->addLayout(buttons);
}

void SendDialog::ConnectSignals() {
    connect(butBrowse, &QPushButton::clicked, this, &SendDialog::onButBrowseClicked);
    connect(butSend, &QPushButton::clicked, this, &SendDialog::onButSendClicked);
    connect(butDone, &QPushButton::clicked, this, &SendDialog::onButDoneClicked);
}

// Must run once the controls exist, and from the derived class, since Localise is pure virtual
// here. The accessible names come last because they are taken from captions that Localise may have
// changed.
void SendDialog::Load() {
    FillDisplayIdList(*m_idList, m_names.idListWithAddress);
    m_numberField->setText(QLatin1String(m_names.numberStart));
    if (LanguageOn) {
        Localise();
    }
    // The numbers are read by the labels before them, not by their frame.
    if (m_names.showsDimension) {
        lblRow->setAccessibleName(NameFromCaption(LabelRow->text()));
        lblCol->setAccessibleName(NameFromCaption(LabelCol->text()));
    }
    NameControlsAfterLabels(*this);
}

// The file is not opened here. Without a dimension in the request, whatever the dialog shows for
// it is left as it was.
void SendDialog::Prepare(const SendDialogRequest& request) {
    m_file = request.file;
    m_fileLabel->setText(request.caption);
    if (request.dimension) {
        ShowDimension(*request.dimension, false);
    }
}

// A current index of -1 means that nothing is chosen, which callers see as an empty string.
std::string SendDialog::ChosenEntry() const {
    return m_idList->currentIndex() < 0 ? std::string() : ToCp1252Lossy(m_idList->currentText());
}

std::string SendDialog::NumberText() const { return ToCp1252Lossy(m_numberField->text()); }

// Cancel is not in this list; the number field joins it only when the names table asks for it.
QList<QWidget*> SendDialog::TransferControls() const {
    QList<QWidget*> controls{butSend, butDone, butBrowse, m_idList};
    if (m_names.numberHeldWhileSending) {
        controls << m_numberField;
    }
    return controls;
}

void SendDialog::StartSend(std::unique_ptr<Transfer> transfer) {
    StartTransfer(std::move(transfer), TransferControls(), lblSendStatus);
}

void SendDialog::onButBrowseClicked() {
    // A click during a transfer is ignored, so Browse cannot replace m_file while it is being
    // sent.
    if (!transferRunning()) {
        Browse();
    }
}

void SendDialog::Browse() {
    // BrowseSendFile has already told the operator when it returns nothing. After an earlier
    // choice, a cancel returns that remembered file if it still exists, so it is read again and
    // becomes the file to send.
    const std::optional<QString> chosen = BrowseSendFile(QLatin1String(m_names.browseFilter),
                                                         m_browseName, m_names.browseExclamation);
    if (!chosen) {
        return;
    }
    SignDimension dimension;
    FileError error = FileError::None;
    // The header is read before anything is stored: on failure m_file, its label and the dimension
    // stay as they were, though m_browseName already holds the new choice.
    if (!Guarded([&] { return ReadFileHeader(*chosen, dimension, error); })) {
        ShowHeaderError(error);
        return;
    }
    m_file = *chosen;
    m_fileLabel->setText(*chosen);
    ShowDimension(dimension, true);
}

// FileError::None here means that the reader failed without a known cause, so a general message
// stands in for the specific one.
void SendDialog::ShowHeaderError(FileError error) {
    if (error == FileError::None) {
        ShowTranslated("Error in opening file", true);
    } else {
        ShowFileError(error);
    }
}

// Does nothing by default, so a dialog without Row and Col labels need not override it.
void SendDialog::ShowDimension(const SignDimension&, bool) {}

void SendDialog::onButSendClicked() { Send(); }

void SendDialog::onButDoneClicked() { accept(); }

}  // namespace pavrix
