#include "schedules/frm_send_sch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>
#include <string>

#include "core/numeric_value.h"
#include "core/qt_display_id_list.h"
#include "core/settings.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "link/frame_link.h"
#include "link/link_layer.h"
#include "link/send_dialog_support.h"
#include "pages/page_send_checks.h"
#include "pages/send_browse.h"
#include "platform/code_page.h"
#include "platform/cp1252_validator.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "platform/unsaved_copy.h"
#include "schedules/localisers.h"
#include "schedules/schedule_file.h"
#include "schedules/schedule_transmission.h"

namespace pavrix {

frmSendSch::frmSendSch(QWidget* parent)
    : EnterlessDialog(parent),
      frameFile(Named(new QGroupBox(QStringLiteral("Schedule File"), this), "frameFile")),
      lblSchFileName(Captioned<QLabel>(frameFile, "lblSchFileName", "")),
      LabelRow(Captioned<QLabel>(frameFile, "LabelRow", "Row:")),
      lblRow(Captioned<QLabel>(frameFile, "lblRow", "")),
      LabelCol(Captioned<QLabel>(frameFile, "LabelCol", "Col:")),
      lblCol(Captioned<QLabel>(frameFile, "lblCol", "")),
      butBrowse(Named(new QPushButton(QStringLiteral("Browse"), frameFile), "butBrowse")),
      FrameDestination(
          Named(new QGroupBox(QStringLiteral("Destination"), this), "FrameDestination")),
      LabelDisplayID(Captioned<QLabel>(FrameDestination, "LabelDisplayID", "ID Number")),
      ComboSchID(Named(new QComboBox(FrameDestination), "ComboSchID")),
      FrameSchNo(Named(new QGroupBox(QStringLiteral("Schedule No"), this), "FrameSchNo")),
      lblSchNo(Captioned<QLabel>(FrameSchNo, "lblSchNo", "Schedule No.")),
      txtSchNo(Named(new QLineEdit(FrameSchNo), "txtSchNo")),
      Label2(Captioned<QLabel>(FrameSchNo, "Label2", "(A - J)")),
      FrameStatus(Named(new QGroupBox(QStringLiteral("Send Status"), this), "FrameStatus")),
      lblSendStatus(Captioned<QLabel>(FrameStatus, "lblSendStatus", "")),
      butSend(Named(new QPushButton(QStringLiteral("Send"), this), "butSend")),
      butDone(Named(new QPushButton(QStringLiteral("Done"), this), "butDone")),
      Comm1(Named(new QSerialPort(this), "Comm1")),
      Winsock1(Named(new QTcpSocket(this), "Winsock1")),
      Timer1(Named(new TransferTimer(this), "Timer1")) {
    setObjectName(QStringLiteral("frmSendSch"));
    setWindowTitle(QStringLiteral("Send Schedule"));
    setModal(true);
    lblSchFileName->setMinimumWidth(360);
    lblSchFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ComboSchID->setMinimumWidth(360);
    txtSchNo->setValidator(new Cp1252Validator(txtSchNo));
    txtSchNo->setMaximumWidth(80);
    lblSendStatus->setMinimumWidth(240);

    auto* file = new QGridLayout(frameFile);
    file->addWidget(lblSchFileName, 0, 0, 1, 5);
    file->addWidget(LabelRow, 1, 0);
    file->addWidget(lblRow, 1, 1);
    file->addWidget(LabelCol, 1, 2);
    file->addWidget(lblCol, 1, 3);
    file->addWidget(butBrowse, 1, 4);
    file->setColumnStretch(1, 1);
    file->setColumnStretch(3, 1);

    auto* destination = new QHBoxLayout(FrameDestination);
    destination->addWidget(LabelDisplayID);
    destination->addWidget(ComboSchID, 1);

    auto* number = new QHBoxLayout(FrameSchNo);
    number->addWidget(lblSchNo);
    number->addWidget(txtSchNo);
    number->addWidget(Label2);
    number->addStretch(1);

    (new QVBoxLayout(FrameStatus))->addWidget(lblSendStatus);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butSend);
    buttons->addWidget(butDone);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameFile);
    layout->addWidget(FrameDestination);
    layout->addWidget(FrameSchNo);
    layout->addWidget(FrameStatus);
    layout->addLayout(buttons);

    connect(butBrowse, &QPushButton::clicked, this, &frmSendSch::onButBrowseClicked);
    connect(butSend, &QPushButton::clicked, this, &frmSendSch::onButSendClicked);
    connect(butDone, &QPushButton::clicked, this, &frmSendSch::onButDoneClicked);
    LabelDisplayID->setBuddy(ComboSchID);
    lblSchNo->setBuddy(txtSchNo);
    Load();
    NameControlsAfterLabels(*this);
}

void frmSendSch::Load() {
    FillDisplayIdList(*ComboSchID, true);
    txtSchNo->setText(QStringLiteral("A"));
    if (LanguageOn) {
        LangApplyFrmSendSch(*this);
    }
}

QList<QWidget*> frmSendSch::TransferControls() const {
    return {butSend, butDone, ComboSchID, butBrowse};
}

void frmSendSch::DisableSendSchControls() { m_busyControls.Disable(TransferControls()); }

void frmSendSch::RestoreSendSchControls() {
    m_busyControls.Enable(TransferControls());
    lblSendStatus->clear();
}

void frmSendSch::SetUnsavedCopy(const QString& copyPath, const QString& fileName) {
    m_unsavedCopy = copyPath;
    lblSchFileName->setText(UnsavedContentCaption(fileName));
}

QString frmSendSch::FileToSend() const {
    return m_unsavedCopy.isEmpty() ? lblSchFileName->text() : m_unsavedCopy;
}

void frmSendSch::onButBrowseClicked() {
    if (!m_busy) {
        Browse();
    }
}

void frmSendSch::Browse() {
    const std::optional<QString> chosen =
        BrowseSendFile(QStringLiteral("Schedule File|*.sch|All|*.*"), m_browseName, false);
    if (!chosen) {
        return;
    }
    const QString path = *chosen;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    FileError error = FileError::None;
    if (!Guarded([&] { return CheckSchFileHeader(path, rows, columns, &error); })) {
        if (error == FileError::None) {
            ShowTranslated("Error in opening file", true);
        } else if (error == FileError::PathNotValid) {
            // This dialog's message for a missing folder has no "!".
            ShowTranslated("Path Not Valid");
        } else {
            ShowFileError(error);
        }
        return;
    }
    m_unsavedCopy.clear();
    lblSchFileName->setText(path);
    lblRow->setText(FromCp1252(SignPositionText(rows)));
    lblCol->setText(FromCp1252(SignPositionText(columns)));
}

void frmSendSch::onButSendClicked() {
    // The waits process events: a second click must not start a second transfer.
    if (m_busy) {
        return;
    }
    m_busy = true;
    DisableSendSchControls();
    try {
        Send();
    } catch (const std::exception&) {
        EndSendOnPlatformError();
    }
    RestoreSendSchControls();
    m_busy = false;
}

void frmSendSch::Send() {
    const QString path = FileToSend();
    if (!IsExistingFile(path)) {
        ShowTranslated("File not found");
        return;
    }
    if (ComboSchID->count() == 0 || ComboSchID->currentIndex() < 0) {
        ShowTranslated("No ID Selected!");
        return;
    }
    const std::string entry = ToCp1252Lossy(ComboSchID->currentText());
    const PageDestination destination = ReadPageDestination(entry);
    // The file itself is read by the transmission, which checks every message
    // file against the schedule's dimension as well.
    if (NumericValue(ToCp1252Lossy(lblRow->text())) != destination.rows ||
        NumericValue(ToCp1252Lossy(lblCol->text())) != destination.columns) {
        ShowTranslated("Dimension not matched!");
        return;
    }

    const LinkKind kind = LinkKindForSendMode(LinkSettings.SendMode);
    if (kind == LinkKind::None) {
        return;
    }
    TransferLink link(*Comm1, *Winsock1, *Timer1);
    const LinkOpenResult opened = link.Open(entry);
    if (opened != LinkOpenResult::Opened) {
        ShowLinkOpenFailure(opened, *Comm1);
        return;
    }
    const SendStatus status = [this](const QString& text) { lblSendStatus->setText(text); };
    const SendNotice notice = [](const QString& text) { ShowMessage(text); };
    const std::string scheduleNumber = ToCp1252Lossy(txtSchNo->text());
    const bool sent = kind == LinkKind::Serial
                          ? SendSchFileSerial(*Comm1, *Timer1, status, notice, path, destination.id,
                                              scheduleNumber)
                          : SendSchFileTcp(*Winsock1, *Timer1, status, notice, path, destination.id,
                                           scheduleNumber);
    if (!sent) {
        ShowTranslated("Transmission failure!");
    } else if (kind == LinkKind::Serial) {
        ShowTranslated("Transmission finished!");
    } else {
        ShowTranslated("Schedules file is sent successfully through network");
    }
    RestoreSendSchControls();
    link.Close();
}

void frmSendSch::EndSendOnPlatformError() {
    switch (LinkKindForSendMode(LinkSettings.SendMode)) {
        case LinkKind::Serial:
            ShowTranslated("Comm port setting error");
            CloseSerialPort(*Comm1);
            break;
        case LinkKind::Tcp:
            ShowTranslated("IP address invaild or null");
            CloseTcpLink(*Winsock1);
            break;
        case LinkKind::None:
            break;
    }
}

void frmSendSch::onButDoneClicked() {
    if (!m_busy) {
        accept();
    }
}

void frmSendSch::reject() {
    if (!m_busy) {
        QDialog::reject();
    }
}

}  // namespace pavrix
