/*
 * Builds the scrolling message editor's window and runs its file side: new, open, recent, save and
 * send. The constructor creates and connects the controls and ends in Load, which shows an empty
 * message. A new or opened document comes in through SetFileName and StartMessage, so the path,
 * text, caret, view, undo history and selection change together. New, Open, a recent file and Send
 * first pass SavePrompt and stop when it returns false. The canvas, the preview and the file
 * writer all read the same m_message.
 */
#include "scrolling/frm_shift_msg.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <chrono>
#include <utility>

#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "pages/qt_attribute_lists.h"
#include "pages/send_shown_content.h"
#include "platform/code_page.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_file_shortcuts.h"
#include "platform/qt_named.h"
#include "platform/qt_one_width.h"
#include "platform/unsaved_copy.h"
#include "scrolling/frm_send_shift.h"
#include "scrolling/localisers.h"
#include "scrolling/shift_as_shown.h"

namespace pavrix {

namespace {

// Both intervals are in milliseconds, the unit QTimer::setInterval takes.
constexpr int kCaretInterval = 400;
constexpr int kBlinkInterval = 700;
const QString kNewFileName = QStringLiteral("NEW.SRL");

}  // namespace

// The group boxes are parents of controls further down, so they have to be initialised first; that
// follows the class's declaration order, not the order of this list. Qt deletes the controls with
// their parents.
frmShiftMsg::frmShiftMsg(LinkFactory links, QWidget* parent)
    : PromptedEditor(parent),
      Frame3D1(Named(new QGroupBox(QStringLiteral("Message File"), this), "Frame3D1")),
      butNew(Captioned<QPushButton>(Frame3D1, "butNew", "New")),
      butOpen(Captioned<QPushButton>(Frame3D1, "butOpen", "Open")),
      butSave(Captioned<QPushButton>(Frame3D1, "butSave", "Save")),
      butSaveAs(Captioned<QPushButton>(Frame3D1, "butSaveAs", "Save As")),
      butSend(Captioned<QPushButton>(Frame3D1, "butSend", "Send")),
      butExit(Captioned<QPushButton>(Frame3D1, "butExit", "Exit")),
      butRecent(new RecentFilesButton(RecentKind::Scrolling, Frame3D1)),
      lblFileName(Captioned<QLabel>(Frame3D1, "lblFileName", "")),
      frameProperties(Named(new QGroupBox(QStringLiteral("Format"), this), "frameProperties")),
      Label1(Captioned<QLabel>(frameProperties, "Label1", "Color")),
      ComboColor(Named(new QComboBox(frameProperties), "ComboColor")),
      Label2(Captioned<QLabel>(frameProperties, "Label2", "Size")),
      ComboSize(Named(new QComboBox(frameProperties), "ComboSize")),
      chkBlink(Named(new QCheckBox(QStringLiteral("Blinking"), frameProperties), "chkBlink")),
      Picture1(Named(new MsgLineArea(1, this), "Picture1")),
      Preview(Named(new PanelPreview(
                        [this](pavrix::BlinkPhase phase) {
                            // Reads m_message at each call, so edits reach the preview without
                            // being handed over. The steady clock keeps the text from jumping when
                            // the system time is changed.
                            return ShiftDotsAsShown(m_message, kShiftVisibleCells,
                                                    ScrollStepAt(std::chrono::steady_clock::now()),
                                                    phase);
                        },
                        QStringLiteral("The message as it scrolls across a row of the sign, "
                                       "in its colours, sizes and blinking"),
                        this),
                    "Preview")),
      Timer1(Named(new QTimer(this), "Timer1")),
      Timer2(Named(new QTimer(this), "Timer2")),
      lblFree(Captioned<QLabel>(this, "lblFree", "")),
      m_links(std::move(links)) {
    setObjectName(QStringLiteral("frmShiftMsg"));
    setWindowTitle(QStringLiteral("Scrolling Message Editor"));
    setModal(true);
    Picture1->setCursor(Qt::IBeamCursor);
    // Gives the text, caret and view as they are at the moment of the call. The lambda holds
    // `this`, so the destructor has to take it away again.
    Picture1->setTextSource([this] {
        return MsgLineArea::ReadText{FromCp1252(m_message.Text), m_cursor, m_firstVisible};
    });
    LayOut();

    Timer1->setInterval(kCaretInterval);
    Timer2->setInterval(kBlinkInterval);
    Preview->setStepInterval(kScrollStepMs);
    connect(butNew, &QPushButton::clicked, this, &frmShiftMsg::onButNewClicked);
    connect(butOpen, &QPushButton::clicked, this, &frmShiftMsg::onButOpenClicked);
    connect(butSave, &QPushButton::clicked, this, &frmShiftMsg::onButSaveClicked);
    connect(butSaveAs, &QPushButton::clicked, this, &frmShiftMsg::onButSaveAsClicked);
    connect(butSend, &QPushButton::clicked, this, &frmShiftMsg::onButSendClicked);
    connect(butExit, &QPushButton::clicked, this, &frmShiftMsg::onButExitClicked);
    connect(butRecent, &RecentFilesButton::fileChosen, this, &frmShiftMsg::onRecentFileChosen);
    connect(ComboColor, &QComboBox::currentIndexChanged, this, &frmShiftMsg::onComboColorChanged);
    connect(ComboSize, &QComboBox::currentIndexChanged, this, &frmShiftMsg::onComboSizeChanged);
    connect(chkBlink, &QCheckBox::toggled, this, &frmShiftMsg::onChkBlinkToggled);
    connect(Timer1, &QTimer::timeout, this, &frmShiftMsg::onTimer1Tick);
    connect(Timer2, &QTimer::timeout, this, &frmShiftMsg::onTimer2Tick);
    connect(Picture1, &MsgLineArea::keyPressed, this, &frmShiftMsg::onCanvasKeyPressed);
    connect(Picture1, &MsgLineArea::pressed, this, &frmShiftMsg::onCanvasPressed);
    connect(Picture1, &MsgLineArea::focusGained, this, &frmShiftMsg::onCanvasFocusGained);
    connect(Picture1, &MsgLineArea::focusLost, this, &frmShiftMsg::onCanvasFocusLost);
    Label1->setBuddy(ComboColor);
    Label2->setBuddy(ComboSize);
    connect(Picture1, &MsgLineArea::dragged, this, &frmShiftMsg::onCanvasDragged);
    ConnectEditing();
    // The slots are connected by now, so filling the lists in Load can already run them.
    Load();
    // Follows Load, which may have put translated captions on the labels.
    NameControlsAfterLabels(*this);
    AddFileShortcuts(*this, {butNew, butOpen, butSave, butSaveAs});
}

// Picture1 outlives this body: the QWidget base deletes its children after this class's members
// are gone. A focus signal or a text read at that point would reach a destroyed m_message, so both
// ties are cut here.
frmShiftMsg::~frmShiftMsg() {
    Picture1->disconnect(this);
    Picture1->setTextSource({});
}

void frmShiftMsg::LayOut() {
    auto* files = new QGridLayout(Frame3D1);
    const std::array<QPushButton*, 6> fileButtons = {butNew,    butOpen, butSave,
                                                     butSaveAs, butSend, butExit};
    for (std::size_t i = 0; i < fileButtons.size(); ++i) {
        // Three buttons to a row: butSend, at index 4, lands in row 1, column 1.
        files->addWidget(fileButtons[i], int(i / 3), int(i % 3));
    }
    files->addWidget(butRecent, 2, 1);
    files->addWidget(lblFileName, 3, 0, 1, 3);
    // Recent was created after the other buttons, so by default Tab would reach it only after
    // Exit.
    setTabOrder(butOpen, butRecent);

    auto* format = new QGridLayout(frameProperties);
    format->addWidget(Label1, 0, 0);
    format->addWidget(ComboColor, 0, 1);
    format->addWidget(Label2, 1, 0);
    format->addWidget(ComboSize, 1, 1);
    format->addWidget(chkBlink, 2, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(Frame3D1, 1);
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
    lblFree->setAccessibleName(QStringLiteral("Free cells"));
}

// Sets the starting state: an empty message under the default name, with size and colour 'A' and
// no blinking. Each current attribute is set after its control, so the value here stands whatever
// the change slots stored meanwhile.
void frmShiftMsg::Load() {
    Picture1->show();
    Picture1->Clear(kShiftCanvasWidth);
    FillColorList(*ComboColor);
    m_currentColor = 'A';
    FillSizeList(*ComboSize);
    m_currentSize = 'A';
    chkBlink->setChecked(false);
    m_currentBlink = 'N';
    Timer1->stop();
    m_blinkPhase = false;
    SetFileName(NewDocumentFilePath(kNewFileName));
    StartMessage(ShiftMessage{});
    if (LanguageOn) {
        LangApplyFrmShiftMsg(*this);
    }
    // Done after the translation, because new captions change the width the buttons need.
    GiveOneWidth({butNew, butOpen, butSave, butSaveAs, butSend, butExit, butRecent});
    // Every cell is drawn now, as in the preview's "on" phase.
    Preview->SetPhase(BlinkPhase::On);
    Timer2->start();
}

// Leaves m_message alone: for another document StartMessage follows, and after Save As TakeAsSaved
// does.
void frmShiftMsg::SetFileName(const QString& path) {
    m_fileName = path;
    lblFileName->setText(path);
    ShowDocumentFile(path);
}

// Members are reset before anything is drawn, because the Show and Draw calls read them. The
// history has to go too: its steps hold positions in the old message and would damage the new one.
void frmShiftMsg::StartMessage(ShiftMessage message) {
    m_message = std::move(message);
    m_cursor = 0;
    m_firstVisible = 0;
    m_history.Clear();
    m_selection.Clear();
    ShowSelection();
    ShowFreeCells();
    DrawCanvas();
    TakeAsNew();
}

// Files.

bool frmShiftMsg::WriteMessage(const QString& path) {
    // Does not clear the modified mark, because Send also uses this to write a copy that is not
    // the document's own file.
    const FileError error = WriteSrlFile(m_message, path);
    if (error == FileError::None) {
        return true;
    }
    ShowWriteFailure(error, path);
    return false;
}

bool frmShiftMsg::SavePrompt() {
    // True tells the caller to go on; an unmodified message needs no question.
    if (!m_modified) {
        return true;
    }
    switch (AskToSaveChanges()) {
        case PromptAnswer::Yes:
            // The operation goes on only when the changes are safe on disk.
            if (!MayWriteOwnFile(m_fileName) || !WriteMessage(m_fileName)) {
                return false;
            }
            TakeAsSaved();
            return true;
        // The changes stay unsaved and m_modified stays set, but the caller may go on: New then
        // drops them, while Send still has them in m_message.
        case PromptAnswer::No:
            return true;
        // Any other answer stops the operation that asked.
        default:
            return false;
    }
}

void frmShiftMsg::onButNewClicked() {
    if (!SavePrompt()) {
        return;
    }
    SetFileName(NewDocumentFilePath(kNewFileName));
    StartMessage(ShiftMessage{});
}

void frmShiftMsg::onButOpenClicked() {
    if (!SavePrompt()) {
        return;
    }
    const std::optional<QString> path =
        BrowseExistingFile(QStringLiteral("Open Message"), ProgramDir(), QString(),
                           QStringLiteral("All|*.*|Scrolling Message|*.srl"), 1);
    if (path) {
        OpenSrlFile(*path);
    }
}

void frmShiftMsg::onRecentFileChosen(const QString& path) {
    // Checked before the save prompt, so nobody is asked to save for the sake of a file that
    // cannot be opened.
    if (RecentFileGone(RecentKind::Scrolling, path)) {
        return;
    }
    if (SavePrompt()) {
        OpenSrlFile(path);
    }
}

// Does not ask about unsaved changes, so a caller has to run SavePrompt first, as the two slots
// above do. The file is read into a local message, and a failure at either check leaves the
// current document, its path and its undo history as they were.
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
    // StartMessage ends in TakeAsNew, so this has to come after it.
    TakeAsSaved();
}

void frmShiftMsg::onButSaveClicked() {
    // A refusal or a failed write leaves the message marked as modified.
    if (MayWriteOwnFile(m_fileName) && WriteMessage(m_fileName)) {
        TakeAsSaved();
    }
}

void frmShiftMsg::onButSaveAsClicked() {
    const FileDialogRequest request{QStringLiteral("Save As"), ProgramDir(), QString(),
                                    QStringLiteral("All|*.*|scrolling File(*.srl)|*.srl"), 1};
    const std::optional<QString> path = ChooseSaveAsTarget(request);
    // The new path is adopted only once the write has succeeded; a cancelled dialog or a failed
    // write keeps the old one.
    if (!path || !WriteMessage(*path)) {
        return;
    }
    SetFileName(*path);
    TakeAsSaved();
}

void frmShiftMsg::onButSendClicked() {
    if (!SavePrompt()) {
        return;
    }
    // The factory is copied, not moved, so the next Send still has one.
    frmSendShift dialog(m_links, this);
    // Has to live until exec returns, since the dialog works from the request made with it.
    UnsavedCopy copy;
    // After a No in the prompt the document's file lacks the latest edits. The callback lets the
    // message be written to another path instead, without marking the document as saved.
    const std::optional<SendDialogRequest> request =
        ShownContentRequest(copy, m_fileName, FileHoldsDocument(),
                            [this](const QString& path) { return WriteMessage(path); });
    if (!request) {
        return;
    }
    dialog.Prepare(*request);
    dialog.exec();
}

void frmShiftMsg::onButExitClicked() { ExitEditor(); }

// Leaving asks the same question as New and Open, and a false answer has the same meaning.
bool frmShiftMsg::ExitPrompt() { return SavePrompt(); }

void frmShiftMsg::FileTaken(const QString& path) { NoteRecentFile(RecentKind::Scrolling, path); }

void frmShiftMsg::Closing() {
    Timer1->stop();
    Timer2->stop();
}

}  // namespace pavrix
