#include "pages/frm_send_msg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <string>

#include "core/numeric_value.h"
#include "core/qt_display_id_list.h"
#include "core/settings.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/frame_link.h"
#include "link/send_dialog_support.h"
#include "pages/localisers.h"
#include "pages/message_file.h"
#include "pages/page_send_checks.h"
#include "pages/page_transmission.h"
#include "pages/send_browse.h"
#include "platform/code_page.h"
#include "platform/cp1252_validator.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "platform/unsaved_copy.h"

namespace pavrix {

frmSendMsg::frmSendMsg(QWidget* parent)
    : EnterlessDialog(parent),
      frameFile(Named(new QGroupBox(QStringLiteral("Message File"), this), "frameFile")),
      lblFileName(Captioned<QLabel>(frameFile, "lblFileName", "")),
      LabelRow(Captioned<QLabel>(frameFile, "LabelRow", "Row:")),
      lblRow(Captioned<QLabel>(frameFile, "lblRow", "")),
      LabelCol(Captioned<QLabel>(frameFile, "LabelCol", "Col:")),
      lblCol(Captioned<QLabel>(frameFile, "lblCol", "")),
      butBrowse(Named(new QPushButton(QStringLiteral("Browse"), frameFile), "butBrowse")),
      FrameDestination(
          Named(new QGroupBox(QStringLiteral("Destination"), this), "FrameDestination")),
      LabelDisplayID(Captioned<QLabel>(FrameDestination, "LabelDisplayID", "ID Number")),
      ComboID(Named(new QComboBox(FrameDestination), "ComboID")),
      Label2(Captioned<QLabel>(FrameDestination, "Label2", " Page :")),
      txtPage(Named(new QLineEdit(FrameDestination), "txtPage")),
      Label5(Captioned<QLabel>(FrameDestination, "Label5", "(001 - 120)")),
      FrameStatus(Named(new QGroupBox(QStringLiteral("Send Status"), this), "FrameStatus")),
      lblSendStatus(Captioned<QLabel>(FrameStatus, "lblSendStatus", "")),
      butSend(Named(new QPushButton(QStringLiteral("Send"), this), "butSend")),
      butDone(Named(new QPushButton(QStringLiteral("Done"), this), "butDone")),
      Comm1(Named(new QSerialPort(this), "Comm1")),
      Winsock1(Named(new QTcpSocket(this), "Winsock1")),
      Timer1(Named(new TransferTimer(this), "Timer1")) {
    setObjectName(QStringLiteral("frmSendMsg"));
    setWindowTitle(QStringLiteral("Send Message"));
    setModal(true);
    lblFileName->setMinimumWidth(360);
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ComboID->setMinimumWidth(360);
    txtPage->setValidator(new Cp1252Validator(txtPage));
    txtPage->setMaximumWidth(80);
    lblSendStatus->setMinimumWidth(240);

    auto* file = new QGridLayout(frameFile);
    file->addWidget(lblFileName, 0, 0, 1, 5);
    file->addWidget(LabelRow, 1, 0);
    file->addWidget(lblRow, 1, 1);
    file->addWidget(LabelCol, 1, 2);
    file->addWidget(lblCol, 1, 3);
    file->addWidget(butBrowse, 1, 4);
    file->setColumnStretch(1, 1);
    file->setColumnStretch(3, 1);

    auto* destination = new QGridLayout(FrameDestination);
    destination->addWidget(LabelDisplayID, 0, 0);
    destination->addWidget(ComboID, 0, 1, 1, 3);
    destination->addWidget(Label2, 1, 0);
    destination->addWidget(txtPage, 1, 1);
    destination->addWidget(Label5, 1, 2);
    destination->setColumnStretch(3, 1);

    (new QVBoxLayout(FrameStatus))->addWidget(lblSendStatus);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butSend);
    buttons->addWidget(butDone);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameFile);
    layout->addWidget(FrameDestination);
    layout->addWidget(FrameStatus);
    layout->addLayout(buttons);

    connect(butBrowse, &QPushButton::clicked, this, &frmSendMsg::onButBrowseClicked);
    connect(butSend, &QPushButton::clicked, this, &frmSendMsg::onButSendClicked);
    connect(butDone, &QPushButton::clicked, this, &frmSendMsg::onButDoneClicked);
    LabelDisplayID->setBuddy(ComboID);
    Label2->setBuddy(txtPage);
    Load();
    NameControlsAfterLabels(*this);
}

void frmSendMsg::Load() {
    FillDisplayIdList(*ComboID, true);
    txtPage->setText(QStringLiteral("001"));
    if (LanguageOn) {
        LangApplyFrmSendMsg(*this);
    }
}

QList<QWidget*> frmSendMsg::TransferControls() const {
    return {butSend, butDone, butBrowse, ComboID, txtPage};
}

void frmSendMsg::DisableSendMsgControls() { m_busyControls.Disable(TransferControls()); }

void frmSendMsg::EnableSendMsgControls() {
    m_busyControls.Enable(TransferControls());
    lblSendStatus->clear();
}

void frmSendMsg::SetUnsavedCopy(const QString& copyPath, const QString& fileName) {
    m_unsavedCopy = copyPath;
    lblFileName->setText(UnsavedContentCaption(fileName));
}

QString frmSendMsg::FileToSend() const {
    return m_unsavedCopy.isEmpty() ? lblFileName->text() : m_unsavedCopy;
}

void frmSendMsg::onButBrowseClicked() {
    if (!m_busy) {
        Browse();
    }
}

void frmSendMsg::Browse() {
    const std::optional<QString> chosen =
        BrowseSendFile(QStringLiteral("Message File|*.msg|All|*.*"), m_browseName);
    if (!chosen) {
        return;
    }
    const QString path = *chosen;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    FileError error = FileError::None;
    if (!Guarded([&] { return CheckMsgFileHeader(path, rows, columns, &error); })) {
        if (error == FileError::None) {
            ShowTranslated("Error in opening file", true);
        } else {
            ShowFileError(error);
        }
        return;
    }
    m_unsavedCopy.clear();
    lblFileName->setText(path);
    lblRow->setText(QString::number(rows));
    lblCol->setText(QString::number(columns));
}

void frmSendMsg::onButSendClicked() {
    // The waits process events: a second click must not start a second transfer.
    if (m_busy) {
        return;
    }
    m_busy = true;
    DisableSendMsgControls();
    Send();
    EnableSendMsgControls();
    m_busy = false;
}

void frmSendMsg::Send() {
    const QString path = FileToSend();
    const std::string entry = ComboID->currentIndex() < 0
                                  ? std::string()
                                  : ToCp1252(ComboID->currentText()).value_or(std::string());
    const std::string pageText = ToCp1252(txtPage->text()).value_or(std::string());
    const QString refusal =
        Guarded([&] { return PageSendRefusal(path, entry, pageText); },
                LangTranslate(QStringLiteral("Error in opening file")) + QLatin1Char('!'));
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    const PageDestination destination = ReadPageDestination(entry);
    const std::string page = PageDigits(pageText);

    const LinkKind kind = LinkKindForSendMode(LinkSettings.SendMode);
    if (kind == LinkKind::None) {
        return;
    }

    TransferLink link(*Comm1, *Winsock1, *Timer1);
    const LinkOpenResult opened = Guarded(
        [&] { return link.Open(entry); },
        kind == LinkKind::Serial ? LinkOpenResult::SerialFailed : LinkOpenResult::TcpFailed);
    if (opened != LinkOpenResult::Opened) {
        ShowLinkOpenFailure(opened, *Comm1);
        return;
    }
    const SendStatus status = [this](const QString& text) { lblSendStatus->setText(text); };
    const bool sent = Guarded([&] {
        return kind == LinkKind::Serial
                   ? SendMsgFileSerial(*Comm1, *Timer1, status, path, destination.id, page,
                                       destination.rows, destination.columns)
                   : SendMsgFileTcp(*Winsock1, *Timer1, status, path, destination.id, page,
                                    destination.rows, destination.columns);
    });
    ShowTranslated(sent ? "Transmission finished!" : "Transmission failure!");
    EnableSendMsgControls();
    link.Close();
}

void frmSendMsg::onButDoneClicked() {
    if (!m_busy) {
        accept();
    }
}

void frmSendMsg::reject() {
    if (!m_busy) {
        QDialog::reject();
    }
}

}  // namespace pavrix
