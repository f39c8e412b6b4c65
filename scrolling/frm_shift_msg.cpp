#include "scrolling/frm_shift_msg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "pages/send_shown_content.h"
#include "platform/code_page.h"
#include "platform/program_dir.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_file_shortcuts.h"
#include "platform/qt_named.h"
#include "platform/unsaved_copy.h"
#include "scrolling/frm_send_shift.h"
#include "scrolling/localisers.h"
#include "scrolling/shift_as_shown.h"

namespace pavrix {

namespace {

const QString kNewFileName = QStringLiteral("NEW.SRL");

}  // namespace

frmShiftMsg::frmShiftMsg(LinkFactory links, QWidget* parent)
    : LineEditor({"Frame3D1", "Label1", "Label2", RecentKind::Scrolling,
                  QStringLiteral("The message as it scrolls across a row of the sign, "
                                 "in its colours, sizes and blinking")},
                 parent),
      m_links(std::move(links)) {
    setObjectName(QStringLiteral("frmShiftMsg"));
    setWindowTitle(QStringLiteral("Scrolling Message Editor"));
    BuildControls();
    ApplyLayout();
    SetTabOrder();
    Preview->setStepInterval(kScrollStepMs);
    Load();
    NameControlsAfterLabels(*this);
    AddFileShortcuts(*this, {butNew, butOpen, butSave, butSaveAs});
}

void frmShiftMsg::BuildControls() {
    Picture1 = Named(new MsgLineArea(1, this), "Picture1");
    AddLineArea(*Picture1);
    Picture1->setTextSource([this] {
        return MsgLineArea::ReadText{FromCp1252(m_message.Text), Cursor(), m_firstVisible};
    });
    connect(Picture1, &MsgLineArea::pressed, this, &frmShiftMsg::onCanvasPressed);
    connect(Picture1, &MsgLineArea::dragged, this, &frmShiftMsg::onCanvasDragged);
    lblFree = Captioned<QLabel>(this, "lblFree", "");
    lblFree->setAccessibleName(QStringLiteral("Free cells"));
}

void frmShiftMsg::ApplyLayout() {
    LayOutFileButtons().addWidget(lblFileName, 3, 0, 1, 3);
    LayOutFormat();

    auto* top = new QHBoxLayout;
    top->addWidget(fileFrame, 1);
    top->addWidget(frameProperties);

    Picture1->setFixedSize(kShiftCanvasWidth, kShiftCanvasHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(Picture1, 0, Qt::AlignHCenter);
    layout->addWidget(lblFree, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(Preview);
    layout->addStretch();
}

// Tab goes through the controls as they stand, Recent beneath Open.
void frmShiftMsg::SetTabOrder() {
    setTabOrder(butOpen, butRecent);
    setTabOrder(chkBlink, Picture1);
    setTabOrder(Picture1, Preview->View());
}

void frmShiftMsg::Load() {
    Picture1->show();
    Picture1->Clear(kShiftCanvasWidth);
    ResetFormat();
    SetFileName(NewDocumentFilePath(kNewFileName));
    StartMessage(ShiftMessage{});
    if (LanguageOn) {
        LangApplyFrmShiftMsg(*this);
    }
    StartBlinking();
}

DotMatrix frmShiftMsg::DotsAsShown(pavrix::BlinkPhase phase) const {
    return ShiftDotsAsShown(m_message, kShiftVisibleCells,
                            ScrollStepAt(std::chrono::steady_clock::now()), phase);
}

void frmShiftMsg::StartMessage(ShiftMessage message) {
    m_message = std::move(message);
    Caret(1) = 0;
    m_firstVisible = 0;
    StartHistory();
    ShowFreeCells(1);
    DrawCanvas();
    TakeAsNew();
}

// Files.

FileError frmShiftMsg::WriteDocument(const QString& path) { return WriteSrlFile(m_message, path); }

void frmShiftMsg::NewDocument() {
    SetFileName(NewDocumentFilePath(kNewFileName));
    StartMessage(ShiftMessage{});
}

std::optional<QString> frmShiftMsg::BrowseToOpen() {
    return BrowseExistingFile(QStringLiteral("Open Message"), ProgramDir(), QString(),
                              QStringLiteral("All|*.*|Scrolling Message|*.srl"), 1);
}

FileDialogRequest frmShiftMsg::SaveAsRequest() const {
    return {QStringLiteral("Save As"), ProgramDir(), QString(),
            QStringLiteral("All|*.*|scrolling File(*.srl)|*.srl"), 1};
}

void frmShiftMsg::OpenSrlFile(const QString& path) {
    FileError error = FileError::None;
    if (!CheckSrlFileHeader(path, &error)) {
        ShowOpenFailure(error, "Error in opening file");
        return;
    }
    ShiftMessage message;
    if (!ReadSrlFile(path, message, &error)) {
        // A file without its content line, or one too long for a panel's frame, too.
        ShowOpenFailure(error, "Error in Opening file");
        return;
    }
    SetFileName(path);
    StartMessage(std::move(message));
    TakeAsSaved();
}

void frmShiftMsg::SendDocument() {
    frmSendShift dialog(m_links, this);
    UnsavedCopy copy;
    const std::optional<SendDialogRequest> request =
        ShownContentRequest(copy, m_fileName, FileHoldsDocument(),
                            [this](const QString& path) { return WriteTo(path); });
    if (!request) {
        return;
    }
    dialog.Prepare(*request);
    dialog.exec();
}

}  // namespace pavrix
