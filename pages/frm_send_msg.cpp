#include "pages/frm_send_msg.h"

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
#include "link/commands.h"
#include "pages/localisers.h"
#include "pages/message_file.h"
#include "pages/page_send_checks.h"
#include "pages/page_transfer.h"
#include "pages/send_browse.h"
#include "platform/code_page.h"
#include "platform/cp1252_validator.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "platform/unsaved_copy.h"
#include "transfer/send_dialog_support.h"

namespace pavrix {

frmSendMsg::frmSendMsg(LinkFactory links, QWidget* parent)
    : TransferDialog(std::move(links), parent),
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
      butDone(Named(new QPushButton(QStringLiteral("Done"), this), "butDone")) {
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
    buttons->addWidget(butCancel);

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
    // The numbers are read by the labels before them, not by their frame.
    lblRow->setAccessibleName(NameFromCaption(LabelRow->text()));
    lblCol->setAccessibleName(NameFromCaption(LabelCol->text()));
}

void frmSendMsg::ShowPageDimension(int rows, int columns) {
    lblRow->setText(QString::number(rows));
    lblCol->setText(QString::number(columns));
    for (int i = 0; i < ComboID->count(); ++i) {
        const DisplayEntry& display = DisplayTable[std::size_t(ComboID->itemData(i).toInt())];
        if (display.Rows == rows && display.Columns == columns) {
            ComboID->setCurrentIndex(i);
            return;
        }
    }
}

QList<QWidget*> frmSendMsg::TransferControls() const {
    return {butSend, butDone, butBrowse, ComboID, txtPage};
}

void frmSendMsg::SetUnsavedCopy(const QString& copyPath, const QString& fileName) {
    m_unsavedCopy = copyPath;
    lblFileName->setText(UnsavedContentCaption(fileName));
}

QString frmSendMsg::FileToSend() const {
    return m_unsavedCopy.isEmpty() ? lblFileName->text() : m_unsavedCopy;
}

void frmSendMsg::onButBrowseClicked() { Browse(); }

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
    bool readable = false;
    try {
        readable = CheckMsgFileHeader(path, rows, columns, &error);
    } catch (const std::exception&) {
        readable = false;
    }
    if (!readable) {
        if (error == FileError::None) {
            ShowTranslated("Error in opening file", true);
        } else {
            ShowFileError(error);
        }
        return;
    }
    m_unsavedCopy.clear();
    lblFileName->setText(path);
    ShowPageDimension(rows, columns);
}

void frmSendMsg::onButSendClicked() { Send(); }

void frmSendMsg::Send() {
    const std::string entry = ChosenDisplayEntry(*ComboID);
    const std::string pageText = ToCp1252(txtPage->text()).value_or(std::string());
    auto transfer = std::make_unique<PageTransfer>(links().Make(), FileToSend(), entry, pageText);
    transfer->NameDimensionsInDetail();
    StartTransfer(std::move(transfer), TransferControls(), lblSendStatus);
}

void frmSendMsg::onButDoneClicked() { accept(); }

}  // namespace pavrix
