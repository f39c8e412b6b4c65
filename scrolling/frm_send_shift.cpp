#include "scrolling/frm_send_shift.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdint>
#include <exception>
#include <optional>

#include "core/qt_display_id_list.h"
#include "lang/file_error_message.h"
#include "link/link_layer.h"
#include "link/send_dialog_support.h"
#include "pages/page_send_checks.h"
#include "pages/send_browse.h"
#include "platform/code_page.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "platform/unsaved_copy.h"
#include "scrolling/shift_file.h"
#include "scrolling/shift_transmission.h"

namespace pavrix {

frmSendShift::frmSendShift(QWidget* parent)
    : EnterlessDialog(parent),
      Source(Named(new QGroupBox(QStringLiteral("Scrolling Message File"), this), "Source")),
      butBrowse(Named(new QPushButton(QStringLiteral("Browse"), Source), "butBrowse")),
      lblFileName(Captioned<QLabel>(Source, "lblFileName", "")),
      Frame3D1(Named(new QGroupBox(QStringLiteral("Destination"), this), "Frame3D1")),
      Label1(Captioned<QLabel>(Frame3D1, "Label1", "ID Number")),
      ComboID(Named(new QComboBox(Frame3D1), "ComboID")),
      Label2(Captioned<QLabel>(Frame3D1, "Label2", " Line :")),
      txtLine(Named(new QLineEdit(Frame3D1), "txtLine")),
      Frame3D2(Named(new QGroupBox(QStringLiteral("Send Status"), this), "Frame3D2")),
      lblSendStatus(Captioned<QLabel>(Frame3D2, "lblSendStatus", "")),
      butSend(Named(new QPushButton(QStringLiteral("Send"), this), "butSend")),
      butDone(Named(new QPushButton(QStringLiteral("Done"), this), "butDone")),
      Comm1(Named(new QSerialPort(this), "Comm1")),
      Winsock1(Named(new QTcpSocket(this), "Winsock1")),
      Timer1(Named(new TransferTimer(this), "Timer1")) {
    setObjectName(QStringLiteral("frmSendShift"));
    setWindowTitle(QStringLiteral("Send Scrolling Message"));
    setModal(true);
    lblFileName->setMinimumWidth(360);
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ComboID->setMinimumWidth(300);
    txtLine->setMaximumWidth(80);
    lblSendStatus->setMinimumWidth(240);

    auto* file = new QGridLayout(Source);
    file->addWidget(lblFileName, 0, 0, 1, 2);
    file->addWidget(butBrowse, 1, 1);
    file->setColumnStretch(0, 1);

    auto* destination = new QGridLayout(Frame3D1);
    destination->addWidget(Label1, 0, 0);
    destination->addWidget(ComboID, 0, 1, 1, 2);
    destination->addWidget(Label2, 1, 0);
    destination->addWidget(txtLine, 1, 1);
    destination->setColumnStretch(2, 1);

    (new QVBoxLayout(Frame3D2))->addWidget(lblSendStatus);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butSend);
    buttons->addWidget(butDone);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Source);
    layout->addWidget(Frame3D1);
    layout->addWidget(Frame3D2);
    layout->addLayout(buttons);

    connect(butBrowse, &QPushButton::clicked, this, &frmSendShift::onButBrowseClicked);
    connect(butSend, &QPushButton::clicked, this, &frmSendShift::onButSendClicked);
    connect(butDone, &QPushButton::clicked, this, &frmSendShift::onButDoneClicked);
    Label1->setBuddy(ComboID);
    Label2->setBuddy(txtLine);
    Load();
    NameControlsAfterLabels(*this);
}

void frmSendShift::Load() {
    FillDisplayIdList(*ComboID, false);
    txtLine->setText(QStringLiteral("1"));
}

QList<QWidget*> frmSendShift::TransferControls() const {
    return {butSend, butDone, butBrowse, ComboID, txtLine};
}

void frmSendShift::DisableTransferControls() { m_busyControls.Disable(TransferControls()); }

void frmSendShift::RestoreTransferControls() {
    m_busyControls.Enable(TransferControls());
    lblSendStatus->clear();
}

void frmSendShift::SetUnsavedCopy(const QString& copyPath, const QString& fileName) {
    m_unsavedCopy = copyPath;
    lblFileName->setText(UnsavedContentCaption(fileName));
}

QString frmSendShift::FileToSend() const {
    return m_unsavedCopy.isEmpty() ? lblFileName->text() : m_unsavedCopy;
}

void frmSendShift::onButBrowseClicked() {
    if (!m_busy) {
        Browse();
    }
}

void frmSendShift::Browse() {
    const std::optional<QString> chosen =
        BrowseSendFile(QStringLiteral("Scrolling Message File|*.srl|All|*.*"), m_browseName);
    if (!chosen) {
        return;
    }
    const QString path = *chosen;
    FileError error = FileError::None;
    if (!Guarded([&] { return CheckSrlFileHeader(path, &error); })) {
        if (error == FileError::None) {
            ShowTranslated("Error in opening file", true);
        } else {
            ShowFileError(error);
        }
        return;
    }
    m_unsavedCopy.clear();
    lblFileName->setText(path);
}

void frmSendShift::onButSendClicked() {
    // The waits process events: a second click must not start a second transfer.
    if (m_busy) {
        return;
    }
    m_busy = true;
    try {
        Send();
    } catch (const std::exception&) {
        // Only a message box can fail outside the guarded steps; there is
        // nothing left to tell, but the port and the controls come back.
    }
    if (Comm1->isOpen()) {
        CloseSerialPort(*Comm1);
    }
    RestoreTransferControls();
    m_busy = false;
}

void frmSendShift::Send() {
    const QString path = FileToSend();
    if (!IsExistingFile(path)) {
        ShowTranslated("File not found", true);
        return;
    }
    // A file that the system cannot read ends here with the message Browse
    // gives; an error without one leaves the refusal to the transmission.
    FileError error = FileError::None;
    Guarded([&] { return ReadSrlFileHead(path, &error).has_value(); });
    if (ShowFileError(error)) {
        return;
    }
    if (ComboID->count() == 0 || ComboID->currentIndex() < 0) {
        ShowTranslated("Invalid ID Selection!");
        return;
    }
    if (txtLine->text().isEmpty()) {
        ShowTranslated("Invalid Line No.!");
        return;
    }
    const PageDestination destination = ReadPageDestination(ToCp1252Lossy(ComboID->currentText()));
    const std::optional<std::int16_t> row = ShiftRowNumber(ToCp1252Lossy(txtLine->text()));
    // Text that names no row (below 0, not whole) or a row above the display's goes nowhere.
    if (!row || *row > destination.rows) {
        ShowTranslated("Line No. Not Valid!");
        return;
    }

    // Scrolling messages go over the serial port whatever the send mode says.
    DisableTransferControls();
    if (!Guarded([&] { return OpenSerialPort(*Comm1); })) {
        ShowLinkOpenFailure(LinkOpenResult::SerialFailed, *Comm1);
        return;
    }
    const SendStatus status = [this](const QString& text) { lblSendStatus->setText(text); };
    const bool sent =
        Guarded([&] { return SendSrlFile(*Comm1, *Timer1, status, path, destination.id, *row); });
    ShowTranslated(sent ? "Transmission finished!" : "Transmission failure!");
    CloseSerialPort(*Comm1);
}

void frmSendShift::onButDoneClicked() {
    if (!m_busy) {
        accept();
    }
}

void frmSendShift::reject() {
    if (!m_busy) {
        QDialog::reject();
    }
}

}  // namespace pavrix
