#include "schedules/frm_send_sch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <string>

#include "core/numeric_value.h"
#include "core/qt_display_id_list.h"
#include "core/settings.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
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
#include "schedules/schedule_transfer.h"
#include "transfer/send_dialog_support.h"

namespace pavrix {

frmSendSch::frmSendSch(LinkFactory links, QWidget* parent)
    : TransferDialog(std::move(links), parent),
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
      butDone(Named(new QPushButton(QStringLiteral("Done"), this), "butDone")) {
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
    buttons->addWidget(butCancel);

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

void frmSendSch::SetUnsavedCopy(const QString& copyPath, const QString& fileName) {
    m_unsavedCopy = copyPath;
    lblSchFileName->setText(UnsavedContentCaption(fileName));
}

QString frmSendSch::FileToSend() const {
    return m_unsavedCopy.isEmpty() ? lblSchFileName->text() : m_unsavedCopy;
}

void frmSendSch::onButBrowseClicked() {
    if (!transferRunning()) {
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

void frmSendSch::onButSendClicked() { Send(); }

void frmSendSch::Send() {
    const std::string entry = ChosenDisplayEntry(*ComboSchID);
    // The dimension that Browse (or the editor) read from the file's header.
    const ScheduleDimension dimension{NumericValue(ToCp1252Lossy(lblRow->text())),
                                      NumericValue(ToCp1252Lossy(lblCol->text()))};
    StartTransfer(std::make_unique<ScheduleTransfer>(links().Make(), FileToSend(), entry,
                                                     ToCp1252Lossy(txtSchNo->text()), dimension),
                  TransferControls(), lblSendStatus);
}

void frmSendSch::onButDoneClicked() { accept(); }

}  // namespace pavrix
