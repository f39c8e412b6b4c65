/*
 * Builds and drives a modal editor window for one message page. The constructor creates, arranges
 * and connects the controls, and then calls Load, which puts them in the state without a page. The
 * page, the caret column of each line, the current line and the undo history belong together, so
 * New and Open replace the page, reset the history and lay the line areas out again before the
 * document counts as new or saved. New, Open, a recent file, Send and leaving ask SavePrompt
 * first. OpenMsgFile doesn't ask, so its callers must have done so. Edits reach the screen through
 * RedrawLine, which also refreshes the preview.
 */
#include "pages/frm_msg_editor.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "pages/char_canvas.h"
#include "pages/frm_dimension.h"
#include "pages/frm_send_msg.h"
#include "pages/localisers.h"
#include "pages/page_as_shown.h"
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

namespace pavrix {

namespace {

// Both intervals are in milliseconds, the unit of QTimer::setInterval.
constexpr int kCaretInterval = 400;
constexpr int kBlinkInterval = 700;

}  // namespace

// Members are initialised in the order of their declaration, not in the order written here, so
// each group box must be declared before the controls that take it as their parent.
frmMsgEditor::frmMsgEditor(LinkFactory links, QWidget* parent)
    : PromptedEditor(parent),
      frameFileFunction(
          Named(new QGroupBox(QStringLiteral("Message File"), this), "frameFileFunction")),
      butNew(Captioned<QPushButton>(frameFileFunction, "butNew", "New")),
      butOpen(Captioned<QPushButton>(frameFileFunction, "butOpen", "Open")),
      butSave(Captioned<QPushButton>(frameFileFunction, "butSave", "Save")),
      butSaveAs(Captioned<QPushButton>(frameFileFunction, "butSaveAs", "Save As")),
      butSend(Captioned<QPushButton>(frameFileFunction, "butSend", "Send")),
      butExit(Captioned<QPushButton>(frameFileFunction, "butExit", "Exit")),
      butRecent(new RecentFilesButton(RecentKind::Message, frameFileFunction)),
      labelRow(Captioned<QLabel>(this, "labelRow", "Row :")),
      lblRow(Captioned<QLabel>(this, "lblRow", "")),
      labelCol(Captioned<QLabel>(this, "labelCol", "Col :")),
      lblCol(Captioned<QLabel>(this, "lblCol", "")),
      lblFileName(Captioned<QLabel>(this, "lblFileName", "")),
      frameProperties(Named(new QGroupBox(QStringLiteral("Format"), this), "frameProperties")),
      lblColor(Captioned<QLabel>(frameProperties, "lblColor", "Color")),
      ComboColor(Named(new QComboBox(frameProperties), "ComboColor")),
      lblSize(Captioned<QLabel>(frameProperties, "lblSize", "Size")),
      ComboSize(Named(new QComboBox(frameProperties), "ComboSize")),
      chkBlink(Named(new QCheckBox(QStringLiteral("Blinking"), frameProperties), "chkBlink")),
      frameSpecial(Named(new QGroupBox(QStringLiteral("Special"), this), "frameSpecial")),
      lblGraphic(Captioned<QLabel>(frameSpecial, "lblGraphic", "Graphic :")),
      ComboGraphic(Named(new QComboBox(frameSpecial), "ComboGraphic")),
      cmdAddDate(Captioned<QPushButton>(frameSpecial, "cmdAddDate", "Add Date")),
      cmdAddTime(Captioned<QPushButton>(frameSpecial, "cmdAddTime", "Add Time")),
      Command3(Captioned<QPushButton>(this, "Command3", "<<")),
      Command4(Captioned<QPushButton>(this, "Command4", ">>")),
      Panel3D1(Named(new QFrame(this), "Panel3D1")),
      Picture1(),
      Preview(Named(new PanelPreview(
                        [this](pavrix::BlinkPhase phase) {
                            // Runs whenever the preview asks for its dots, so it reads the page
                            // and the clock of that moment and the preview holds no page of its
                            // own.
                            return PageDotsAsShown(
                                m_page, ClockFieldsAt(QDateTime::currentDateTime()), phase);
                        },
                        QStringLiteral("The page as the sign shows it: the date, time and "
                                       "graphics filled in, in its colours, sizes and blinking"),
                        this),
                    "Preview")),
      Timer1(Named(new QTimer(this), "Timer1")),
      Timer2(Named(new QTimer(this), "Timer2")),
      scrollLines(nullptr),
      lblFree(),
      m_links(std::move(links)) {
    setObjectName(QStringLiteral("frmMsgEditor"));
    setWindowTitle(QStringLiteral("Message Editor"));
    setModal(true);
    // Lines count from 1 and the array from 0: Picture1_1 is Picture1[0].
    for (int line = 1; line <= kPageLineCount; ++line) {
        auto* area = new MsgLineArea(line, Panel3D1);
        area->setObjectName(QStringLiteral("Picture1_%1").arg(line));
        area->setCursor(Qt::IBeamCursor);
        Picture1[line - 1] = area;
        connect(area, &MsgLineArea::keyPressed, this, &frmMsgEditor::onLineKeyPressed);
        connect(area, &MsgLineArea::pressed, this, &frmMsgEditor::onLinePressed);
        connect(area, &MsgLineArea::focusGained, this, &frmMsgEditor::onLineFocusGained);
        connect(area, &MsgLineArea::focusLost, this, &frmMsgEditor::onLineFocusLost);
        // The line number is captured by value, because the loop variable is gone when the text is
        // asked for. The cells hold code page 1252 characters, hence the conversion.
        area->setTextSource([this, line] {
            return MsgLineArea::ReadText{FromCp1252(m_page.Line(line).Text), CursorColumn(line)};
        });
        connect(area, &MsgLineArea::dragged, this, &frmMsgEditor::onLineDragged);
    }

    auto* files = new QGridLayout(frameFileFunction);
    const std::array<QPushButton*, 6> fileButtons = {butNew,    butOpen, butSave,
                                                     butSaveAs, butSend, butExit};
    for (std::size_t i = 0; i < fileButtons.size(); ++i) {
        // Three buttons to a row: butSend has i = 4 and lands in row 1, column 1.
        files->addWidget(fileButtons[i], int(i / 3), int(i % 3));
    }
    // The six buttons fill rows 0 and 1, so row 2 is the first free one.
    files->addWidget(butRecent, 2, 1);
    auto* format = new QGridLayout(frameProperties);
    format->addWidget(lblColor, 0, 0);
    format->addWidget(ComboColor, 0, 1);
    format->addWidget(lblSize, 1, 0);
    format->addWidget(ComboSize, 1, 1);
    format->addWidget(chkBlink, 2, 1);
    auto* special = new QGridLayout(frameSpecial);
    special->addWidget(lblGraphic, 0, 0);
    special->addWidget(ComboGraphic, 0, 1);
    special->addWidget(cmdAddDate, 1, 0, 1, 2);
    special->addWidget(cmdAddTime, 2, 0, 1, 2);

    auto* dimension = new QGridLayout;
    dimension->addWidget(labelRow, 0, 0);
    dimension->addWidget(lblRow, 0, 1);
    dimension->addWidget(labelCol, 1, 0);
    dimension->addWidget(lblCol, 1, 1);
    dimension->setColumnStretch(1, 1);
    auto* fileColumn = new QVBoxLayout;
    fileColumn->addWidget(frameFileFunction);
    fileColumn->addLayout(dimension);
    auto* top = new QHBoxLayout;
    top->addLayout(fileColumn);
    top->addWidget(frameProperties);
    top->addWidget(frameSpecial);
    top->addStretch();

    auto* shift = new QHBoxLayout;
    shift->addWidget(lblFileName, 1);
    shift->addWidget(Command3);
    shift->addWidget(Command4);

    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(shift);
    // Called at this point because what it appends to the layout lands between the shift row and
    // the preview.
    LayOutLineColumn(*layout);
    layout->addWidget(Preview);
    // A taller window leaves its room below the preview, not between.
    layout->addStretch(1);

    // Only the intervals are set here. Load starts Timer2 and leaves Timer1 stopped.
    Timer1->setInterval(kCaretInterval);
    Timer2->setInterval(kBlinkInterval);
    connect(butNew, &QPushButton::clicked, this, &frmMsgEditor::onButNewClicked);
    connect(butOpen, &QPushButton::clicked, this, &frmMsgEditor::onButOpenClicked);
    connect(butSave, &QPushButton::clicked, this, &frmMsgEditor::onButSaveClicked);
    connect(butSaveAs, &QPushButton::clicked, this, &frmMsgEditor::onButSaveAsClicked);
    connect(butSend, &QPushButton::clicked, this, &frmMsgEditor::onButSendClicked);
    connect(butExit, &QPushButton::clicked, this, &frmMsgEditor::onButExitClicked);
    connect(butRecent, &RecentFilesButton::fileChosen, this, &frmMsgEditor::onRecentFileChosen);
    // currentIndexChanged also fires when code changes the index, so filling the lists in Load can
    // reach these slots.
    connect(ComboColor, &QComboBox::currentIndexChanged, this, &frmMsgEditor::onComboColorChanged);
    connect(ComboSize, &QComboBox::currentIndexChanged, this, &frmMsgEditor::onComboSizeChanged);
    connect(chkBlink, &QCheckBox::toggled, this, &frmMsgEditor::onChkBlinkToggled);
    // activated fires only on a choice by the user, and also when the same letter is chosen again,
    // so a graphic can be inserted twice in a row.
    connect(ComboGraphic, &QComboBox::activated, this, &frmMsgEditor::onComboGraphicActivated);
    connect(cmdAddDate, &QPushButton::clicked, this, &frmMsgEditor::onCmdAddDateClicked);
    connect(cmdAddTime, &QPushButton::clicked, this, &frmMsgEditor::onCmdAddTimeClicked);
    connect(Command3, &QPushButton::clicked, this, &frmMsgEditor::onCommand3Clicked);
    connect(Command4, &QPushButton::clicked, this, &frmMsgEditor::onCommand4Clicked);
    connect(Timer1, &QTimer::timeout, this, &frmMsgEditor::onTimer1Tick);
    connect(Timer2, &QTimer::timeout, this, &frmMsgEditor::onTimer2Tick);
    lblColor->setBuddy(ComboColor);
    lblSize->setBuddy(ComboSize);
    lblGraphic->setBuddy(ComboGraphic);
    ConnectEditing();
    // Tab goes as the eye does: the file buttons (Recent beneath Open), the
    // format, the special fields, the shift buttons, the lines, the preview.
    QWidget* order[] = {butNew,       butOpen,    butRecent,  butSave,   butSaveAs,
                        butSend,      butExit,    ComboColor, ComboSize, chkBlink,
                        ComboGraphic, cmdAddDate, cmdAddTime, Command3,  Command4};
    // setTabOrder puts the second widget right after the first, so the chain has to be built from
    // front to back.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    setTabOrder(Command4, Picture1[0]);
    for (int line = 1; line < kPageLineCount; ++line) {
        setTabOrder(Picture1[line - 1], Picture1[line]);
    }
    setTabOrder(Picture1[kPageLineCount - 1], Preview->View());
    // Connected before Load, so that a change of the picture's size during Load already reaches
    // FitToPage.
    connect(Preview, &PanelPreview::pictureResized, this, &frmMsgEditor::FitToPage);
    // Load may translate the captions, so naming the controls after their labels and taking the
    // size hint have to wait until it is done.
    Load();
    NameControlsAfterLabels(*this);
    AddFileShortcuts(*this, {butNew, butOpen, butSave, butSaveAs});
    resize(sizeHint());
}

// The line areas are child widgets and are deleted by the base class, after this class's own
// members are gone. Without the disconnect, a focus signal during that deletion could call a slot
// here, and the text source could read a destroyed m_page.
frmMsgEditor::~frmMsgEditor() {
    for (MsgLineArea* area : Picture1) {
        area->disconnect(this);
        area->setTextSource({});
    }
}

// Sets the state without a page. It needs the controls, the layout and the connections in place,
// so the constructor calls it late.
void frmMsgEditor::Load() {
    m_currentLine = 1;
    // Zero rows mean no page: ShownRows then gives 0 and LayoutLines leaves each line area hidden.
    m_page.Rows = 0;
    LayoutLines();
    FillGraphicList();
    FillColorList(*ComboColor);
    // Set after the list is filled, because filling it can run the connected slot. The same goes
    // for the size below.
    m_currentColor = 'A';
    FillSizeList(*ComboSize);
    m_currentSize = 'A';
    chkBlink->setChecked(false);
    m_currentBlink = 'N';
    Timer1->stop();
    m_blinkPhase = false;
    lblFileName->clear();
    lblRow->clear();
    lblCol->clear();
    m_page.Lines = {};
    m_cursorColumn = {};
    StartHistory();
    // Without a page there is nothing to save or insert into. New, Open and Send stay enabled, and
    // Send copes with zero rows itself.
    for (QWidget* control : {static_cast<QWidget*>(butSave), static_cast<QWidget*>(butSaveAs),
                             static_cast<QWidget*>(cmdAddDate), static_cast<QWidget*>(cmdAddTime),
                             static_cast<QWidget*>(ComboGraphic)}) {
        control->setEnabled(false);
    }
    if (LanguageOn) {
        LangApplyFrmMsgEditor(*this);
    }
    // Comes after the translation, since the common width depends on the captions shown.
    GiveOneWidth({butNew, butOpen, butSave, butSaveAs, butSend, butExit, butRecent});
    m_modified = false;
    // Every cell is drawn now, as in the preview's "on" phase.
    Preview->SetPhase(BlinkPhase::On);
    Timer2->start();
}

// Keeps loops over the line areas within the array whatever Rows holds: a negative count gives 0
// and one above kPageLineCount gives kPageLineCount.
int frmMsgEditor::ShownRows() const { return std::clamp<int>(m_page.Rows, 0, kPageLineCount); }

// Takes the size from m_page, so Rows and Columns must be set first. It clears the areas it shows,
// so a caller whose page has text must redraw those lines afterwards.
void frmMsgEditor::LayoutLines() {
    for (int line = 1; line <= kPageLineCount; ++line) {
        MsgLineArea& area = Area(line);
        area.hide();
        area.Clear(0);
        area.move(kLineAreaLeft, kLineAreaTop + (line - 1) * kLineAreaPitch);
    }
    const int width = LineAreaWidth(Capacity());
    for (int line = 1; line <= ShownRows(); ++line) {
        Area(line).Clear(width);
        Area(line).show();
    }
    FitLinesPanel();
    Preview->refresh();
}

// A maximised or full-screen window keeps its size, as resizing it would work against the state
// the user chose.
void frmMsgEditor::FitToPage() {
    if (isMaximized() || isFullScreen()) {
        return;
    }
    // Brings pending layout changes into effect first, or sizeHint could still give the size for
    // the previous page.
    layout()->activate();
    resize(sizeHint());
}

// The area draws just this line, while the preview is refreshed as a whole.
void frmMsgEditor::RedrawLine(int line) {
    Area(line).DrawLine(m_page.Line(line));
    Preview->refresh();
}

// Draws the caret at once instead of waiting for the next tick of Timer1, so it is visible right
// after a move.
void frmMsgEditor::ShowCursor(int line) {
    Area(line).DrawCaret(CursorColumn(line), Qt::white);
    m_caretPhase = false;
}

// Paints over the caret at the column stored now. Call it before changing the column or the
// current line, or the old caret stays on the screen.
void frmMsgEditor::HideCursor(int line) {
    Area(line).DrawCaret(CursorColumn(line), CanvasBackground());
    m_caretPhase = false;
}

// onComboGraphicActivated turns the index back into a letter, index 2 into 'C', so the list must
// start with A and have no gaps.
void frmMsgEditor::FillGraphicList() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        ComboGraphic->addItem(QString(QLatin1Char(letter)));
    }
    // Setting the index by code doesn't emit activated, so no graphic is inserted here.
    ComboGraphic->setCurrentIndex(0);
}

// Enables the same five controls that Load disables; keep the two lists in step.
void frmMsgEditor::EnablePageControls() {
    for (QWidget* control : {static_cast<QWidget*>(butSave), static_cast<QWidget*>(butSaveAs),
                             static_cast<QWidget*>(cmdAddDate), static_cast<QWidget*>(cmdAddTime),
                             static_cast<QWidget*>(ComboGraphic)}) {
        control->setEnabled(true);
    }
}

void frmMsgEditor::ShowDimension() {
    lblRow->setText(QString::number(m_page.Rows));
    lblCol->setText(QString::number(m_page.Columns));
}

// Keeps the path that Save writes to, the label and the shown document file in agreement, so
// change the name only through here.
void frmMsgEditor::SetFileName(const QString& path) {
    m_fileName = path;
    lblFileName->setText(path);
    ShowDocumentFile(path);
}

// Files.

std::optional<QString> frmMsgEditor::ShowOpenMsgDialog(const QString& title,
                                                       const QString& directory,
                                                       const QString& fileName, int filterIndex) {
    // The filter alternates caption and pattern, separated by bars. The two file captions are
    // translated on their own, so the patterns stay out of the translated text.
    return BrowseExistingFile(
        title, directory, fileName,
        QStringLiteral("All|*.*|") + LangTranslate(QStringLiteral("Message File")) +
            QStringLiteral("(*.msg)|*.msg|") + LangTranslate(QStringLiteral("Schedule File")) +
            QStringLiteral("(*.sch)|*.sch"),
        filterIndex);
}

// Reports a failure itself, so callers just stop on false. It leaves the file name and the
// modified mark alone, because Send also uses it to write a copy that isn't the document's own
// file.
bool frmMsgEditor::WritePage(const QString& path) {
    const FileError error = WriteMsgFile(m_page, path);
    if (error == FileError::None) {
        return true;
    }
    ShowWriteFailure(error, path);
    return false;
}

// True means the caller may go on, false that it must stop and leave the page as it is.
bool frmMsgEditor::SavePrompt() {
    if (!m_modified) {
        return true;
    }
    switch (AskToSaveChanges()) {
        case PromptAnswer::Yes:
            // The operation goes on only when the changes are safe on disk.
            if (!MayWriteOwnFile(m_fileName) || !WritePage(m_fileName)) {
                return false;
            }
            TakeAsSaved();
            return true;
        // The page stays marked as modified. New and Open go on to replace it, but after Send it
        // is still in the editor with its unsaved changes.
        case PromptAnswer::No:
            return true;
        // Any other answer counts as a cancel.
        default:
            return false;
    }
}

// Nothing is changed until a dimension has been chosen, so a cancel in either dialog keeps the
// page, its history and its name.
void frmMsgEditor::onButNewClicked() {
    if (!SavePrompt()) {
        return;
    }
    const std::optional<SignDimension> dimension = frmDimension::Ask(this);
    if (!dimension) {
        return;
    }
    // A fresh page drops the old text, and its size has to be set before ShowDimension and
    // LayoutLines read it.
    m_page = PageMessage{};
    m_page.Rows = dimension->rows;
    m_page.Columns = dimension->columns;
    ShowDimension();
    m_cursorColumn = {};
    LayoutLines();
    StartHistory();
    SetFileName(NewDocumentFilePath(QStringLiteral("NEW.MSG")));
    TakeValidCurrentLine();
    EnablePageControls();
    TakeAsNew();
}

void frmMsgEditor::onButOpenClicked() {
    if (!SavePrompt()) {
        return;
    }
    const std::optional<QString> path = ShowOpenMsgDialog(
        LangTranslate(QStringLiteral("Open Message")), ProgramDir(), QString(), 2);
    if (path) {
        OpenMsgFile(*path);
    }
}

// A missing file is dealt with first, so the user isn't asked to save for an open that can't
// happen.
void frmMsgEditor::onRecentFileChosen(const QString& path) {
    if (RecentFileGone(RecentKind::Message, path)) {
        return;
    }
    if (SavePrompt()) {
        OpenMsgFile(path);
    }
}

// Reads into a local page, so a file that fails either check leaves the open document untouched.
void frmMsgEditor::OpenMsgFile(const QString& path) {
    FileError error = FileError::None;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    if (!CheckMsgFileHeader(path, rows, columns, &error)) {
        ShowOpenFailure(error, "Error in opening file");
        return;
    }
    PageMessage page;
    if (!ReadMsgFile(path, page, &error)) {
        ShowOpenFailure(error, "Error in Opening file");
        return;
    }
    // Nothing below can fail. The history is cleared right after the swap, as its steps describe
    // the previous page.
    m_page = page;
    StartHistory();
    SetFileName(path);
    ShowDimension();
    LayoutLines();
    for (int line = 1; line <= kPageLineCount; ++line) {
        // The caret starts behind the last cell: a line of 5 cells gets column 5. Hidden lines are
        // included, so no column is left over from the previous page.
        m_cursorColumn[line - 1] = static_cast<int>(m_page.Line(line).size());
    }
    // Has to follow LayoutLines, which has just cleared these areas.
    for (int line = 1; line <= ShownRows(); ++line) {
        RedrawLine(line);
    }
    TakeValidCurrentLine();
    EnablePageControls();
    TakeAsSaved();
}

void frmMsgEditor::onButSaveClicked() {
    // The page counts as saved only if the write was allowed and succeeded; a refusal skips the
    // write.
    if (MayWriteOwnFile(m_fileName) && WritePage(m_fileName)) {
        TakeAsSaved();
    }
}

void frmMsgEditor::onButSaveAsClicked() {
    const FileDialogRequest request{LangTranslate(QStringLiteral("Save As")), ProgramDir(),
                                    QString(), QStringLiteral("All|*.*|Message File(*.msg)|*.msg"),
                                    2};
    const std::optional<QString> path = ChooseSaveAsTarget(request);
    if (!path || !WritePage(*path)) {
        return;
    }
    // The document takes the new name only after the write has succeeded, so a failed Save As
    // keeps the old one.
    SetFileName(*path);
    TakeAsSaved();
}

void frmMsgEditor::onButSendClicked() {
    if (!SavePrompt()) {
        return;
    }
    frmSendMsg dialog(m_links, this);
    // Lives until this method returns, and so past dialog.exec(), during which a copy written for
    // sending may be needed.
    UnsavedCopy copy;
    // With no page there is nothing that a file could lack, so no copy is called for.
    const bool fileHoldsPage = m_page.Rows == 0 || FileHoldsDocument();
    std::optional<SendDialogRequest> request = ShownContentRequest(
        copy, m_fileName, fileHoldsPage, [this](const QString& path) { return WritePage(path); });
    if (!request) {
        return;
    }
    // Without a page, the request keeps whatever dimension it came with.
    if (m_page.Rows > 0) {
        request->dimension = SignDimension{m_page.Rows, m_page.Columns};
    }
    dialog.Prepare(*request);
    dialog.exec();
}

void frmMsgEditor::onButExitClicked() { ExitEditor(); }

// Leaving the editor follows the same rule as New and Open: a cancel or a failed save keeps it
// open.
bool frmMsgEditor::ExitPrompt() { return SavePrompt(); }

void frmMsgEditor::FileTaken(const QString& path) { NoteRecentFile(RecentKind::Message, path); }

// Stops both timers, so that no further tick draws in a closing window.
void frmMsgEditor::Closing() {
    Timer1->stop();
    Timer2->stop();
}

}  // namespace pavrix
