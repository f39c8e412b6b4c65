#include "scrolling/frm_send_shift.h"
#include "scrolling/localisers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdint>
#include <optional>

#include "core/qt_display_id_list.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "link/async_link.h"
#include "pages/page_send_checks.h"
#include "pages/send_browse.h"
#include "platform/code_page.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "platform/unsaved_copy.h"
#include "scrolling/shift_file.h"
#include "scrolling/shift_transfer.h"
#include "transfer/send_dialog_support.h"

namespace pavrix {

frmSendShift::frmSendShift(LinkFactory links, QWidget* parent)
    : TransferDialog(std::move(links), parent),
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
      butDone(Named(new QPushButton(QStringLiteral("Done"), this), "butDone")) {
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
    buttons->addWidget(butCancel);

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
    if (LanguageOn) {
        LangApplyFrmSendShift(*this);
    }
}

QList<QWidget*> frmSendShift::TransferControls() const {
    return {butSend, butDone, butBrowse, ComboID, txtLine};
}

void frmSendShift::SetUnsavedCopy(const QString& copyPath, const QString& fileName) {
    m_unsavedCopy = copyPath;
    lblFileName->setText(UnsavedContentCaption(fileName));
}

QString frmSendShift::FileToSend() const {
    return m_unsavedCopy.isEmpty() ? lblFileName->text() : m_unsavedCopy;
}

void frmSendShift::onButBrowseClicked() {
    if (!transferRunning()) {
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

void frmSendShift::onButSendClicked() { Send(); }

void frmSendShift::Send() {
    const std::string entry = ChosenDisplayEntry(*ComboID);
    // Scrolling messages go over the serial port whatever the send mode says.
    auto transfer = std::make_unique<ShiftTransfer>(links().Make(LinkKind::Serial), FileToSend(),
                                                    entry, ToCp1252Lossy(txtLine->text()),
                                                    ShiftTransfer::FileSource::Browsed);
    // The controls stay usable while the checks tell what is wrong, and wait
    // for the result from the moment the port opens.
    connect(transfer.get(), &ShiftTransfer::checksPassed, this,
            [this] { HoldControls(TransferControls()); });
    StartTransfer(std::move(transfer), {}, lblSendStatus);
}

void frmSendShift::onButDoneClicked() { accept(); }

}  // namespace pavrix
