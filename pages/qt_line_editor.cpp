/*
 * Wires the shared controls of the two editors to slots that run the file operations and the timed
 * drawing. New, Open, a recent file and Send first pass through SavePrompt and stop when it
 * returns false; the derived editor's virtual steps then do the work on the document. One timer
 * flips the caret of the current line, the other flips the blinking cells and the preview
 * together. Line areas must be added before ResetFormat, whose list signals already reach the
 * current line's caret and cells.
 */
#include "pages/qt_line_editor.h"

#include <QGridLayout>
#include <array>

#include "core/recent_files.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "pages/cell_edits.h"
#include "pages/char_canvas.h"
#include "pages/qt_attribute_lists.h"
#include "platform/code_page.h"
#include "platform/qt_named.h"
#include "platform/qt_one_width.h"

namespace pavrix {

namespace {

// Milliseconds between two changes, so a full cycle takes twice as long: 800 for the caret, 1400
// for blinking cells.
constexpr int kCaretInterval = 400;
constexpr int kBlinkInterval = 700;

}  // namespace

// Members are built in the order the header declares them, so each frame exists before the
// controls that take it as parent. The lambda for Preview calls the pure virtual DotsAsShown, so
// nothing may ask it for dots until the derived editor is constructed.
LineEditor::LineEditor(const LineEditorKind& kind, QWidget* parent)
    : PromptedEditor(parent),
      fileFrame(Named(new QGroupBox(QStringLiteral("Message File"), this), kind.fileFrame)),
      butNew(Captioned<QPushButton>(fileFrame, "butNew", "New")),
      butOpen(Captioned<QPushButton>(fileFrame, "butOpen", "Open")),
      butSave(Captioned<QPushButton>(fileFrame, "butSave", "Save")),
      butSaveAs(Captioned<QPushButton>(fileFrame, "butSaveAs", "Save As")),
      butSend(Captioned<QPushButton>(fileFrame, "butSend", "Send")),
      butExit(Captioned<QPushButton>(fileFrame, "butExit", "Exit")),
      butRecent(new RecentFilesButton(kind.recent, fileFrame)),
      lblFileName(Captioned<QLabel>(this, "lblFileName", "")),
      frameProperties(Named(new QGroupBox(QStringLiteral("Format"), this), "frameProperties")),
      colorLabel(Captioned<QLabel>(frameProperties, kind.colorLabel, "Color")),
      ComboColor(Named(new QComboBox(frameProperties), "ComboColor")),
      sizeLabel(Captioned<QLabel>(frameProperties, kind.sizeLabel, "Size")),
      ComboSize(Named(new QComboBox(frameProperties), "ComboSize")),
      chkBlink(Named(new QCheckBox(QStringLiteral("Blinking"), frameProperties), "chkBlink")),
      Preview(
          Named(new PanelPreview([this](pavrix::BlinkPhase phase) { return DotsAsShown(phase); },
                                 kind.previewDescription, this),
                "Preview")),
      Timer1(Named(new QTimer(this), "Timer1")),
      Timer2(Named(new QTimer(this), "Timer2")),
      m_recent(kind.recent) {
    setModal(true);
    Timer1->setInterval(kCaretInterval);
    Timer2->setInterval(kBlinkInterval);
    colorLabel->setBuddy(ComboColor);
    sizeLabel->setBuddy(ComboSize);
    ConnectSignals();
}

LineEditor::~LineEditor() {
    // The areas must still be alive here, which child widgets are and value members of a derived
    // editor would not be. Without its source, an area's readText gives an empty text instead of
    // calling into the editor.
    for (MsgLineArea* area : m_areas) {
        area->disconnect(this);
        area->setTextSource({});
    }
}

void LineEditor::ConnectSignals() {
    connect(butNew, &QPushButton::clicked, this, &LineEditor::onButNewClicked);
    connect(butOpen, &QPushButton::clicked, this, &LineEditor::onButOpenClicked);
    connect(butSave, &QPushButton::clicked, this, &LineEditor::onButSaveClicked);
    connect(butSaveAs, &QPushButton::clicked, this, &LineEditor::onButSaveAsClicked);
    connect(butSend, &QPushButton::clicked, this, &LineEditor::onButSendClicked);
    connect(butExit, &QPushButton::clicked, this, &LineEditor::onButExitClicked);
    connect(butRecent, &RecentFilesButton::fileChosen, this, &LineEditor::onRecentFileChosen);
    connect(ComboColor, &QComboBox::currentIndexChanged, this, &LineEditor::onComboColorChanged);
    connect(ComboSize, &QComboBox::currentIndexChanged, this, &LineEditor::onComboSizeChanged);
    connect(chkBlink, &QCheckBox::toggled, this, &LineEditor::onChkBlinkToggled);
    connect(Timer1, &QTimer::timeout, this, &LineEditor::onTimer1Tick);
    connect(Timer2, &QTimer::timeout, this, &LineEditor::onTimer2Tick);
    ConnectCellEditing(
        *this, *ComboColor, *ComboSize, [this] { onUndo(); }, [this] { onRedo(); },
        [this](CellAttribute attribute, char code) { ApplyToSelection(attribute, code); });
}

void LineEditor::AddLineArea(MsgLineArea& area) {
    m_areas.push_back(&area);
    m_carets.push_back(0);
    area.setCursor(Qt::IBeamCursor);
    connect(&area, &MsgLineArea::keyPressed, this, &LineEditor::onLineKeyPressed);
    connect(&area, &MsgLineArea::focusGained, this, &LineEditor::onLineFocusGained);
    connect(&area, &MsgLineArea::focusLost, this, &LineEditor::onLineFocusLost);
}

QGridLayout& LineEditor::LayOutFileButtons() {
    auto* files = new QGridLayout(fileFrame);
    const std::array<QPushButton*, 6> fileButtons = {butNew,    butOpen, butSave,
                                                     butSaveAs, butSend, butExit};
    // Send, at index 4, lands in row 1, column 1; the grid is returned so that the caller can add
    // to it.
    for (std::size_t i = 0; i < fileButtons.size(); ++i) {
        files->addWidget(fileButtons[i], int(i / 3), int(i % 3));
    }
    files->addWidget(butRecent, 2, 1);
    return *files;
}

void LineEditor::LayOutFormat() {
    auto* format = new QGridLayout(frameProperties);
    format->addWidget(colorLabel, 0, 0);
    format->addWidget(ComboColor, 0, 1);
    format->addWidget(sizeLabel, 1, 0);
    format->addWidget(ComboSize, 1, 1);
    format->addWidget(chkBlink, 2, 1);
}

// Filling a list fires its change handler, which looks up the current line, so at least one area
// must exist by now. The fill functions append, so a second call would list the entries twice.
void LineEditor::ResetFormat() {
    FillColorList(*ComboColor);
    m_currentColor = 'A';
    FillSizeList(*ComboSize);
    m_currentSize = 'A';
    chkBlink->setChecked(false);
    m_currentBlink = 'N';
    Timer1->stop();
    m_blinkPhase = false;
}

void LineEditor::StartBlinking() {
    GiveOneWidth({butNew, butOpen, butSave, butSaveAs, butSend, butExit, butRecent});
    // Every cell is drawn now, as in the preview's "on" phase.
    Preview->SetPhase(BlinkPhase::On);
    Timer2->start();
}

void LineEditor::SetFileName(const QString& path) {
    m_fileName = path;
    lblFileName->setText(path);
    ShowDocumentFile(path);
}

// Files.

bool LineEditor::WriteTo(const QString& path) {
    // A failure has already been shown to the user when false comes back, so callers just stop.
    const FileError error = WriteDocument(path);
    if (error == FileError::None) {
        return true;
    }
    ShowWriteFailure(error, path);
    return false;
}

bool LineEditor::SavePrompt() {
    // The permission check stands first in the condition, so a refusal ends the save before
    // anything is written.
    return AnswerSaveQuestion(
        AskToSaveChanges, [this] { return MayWriteOwnFile(m_fileName) && WriteTo(m_fileName); });
}

void LineEditor::onButNewClicked() {
    if (SavePrompt()) {
        NewDocument();
    }
}

void LineEditor::onButOpenClicked() {
    if (!SavePrompt()) {
        return;
    }
    if (const std::optional<QString> path = BrowseToOpen()) {
        OpenDocument(*path);
    }
}

void LineEditor::onRecentFileChosen(const QString& path) {
    // This check precedes the save question, so an entry reported as gone costs the user no
    // question and leaves the document alone.
    if (RecentFileGone(m_recent, path)) {
        return;
    }
    if (SavePrompt()) {
        OpenDocument(path);
    }
}

void LineEditor::onButSaveClicked() {
    if (MayWriteOwnFile(m_fileName) && WriteTo(m_fileName)) {
        TakeAsSaved();
    }
}

void LineEditor::onButSaveAsClicked() {
    const std::optional<QString> path = ChooseSaveAsTarget(SaveAsRequest());
    if (!path || !WriteTo(*path)) {
        return;
    }
    // The new name is taken only after the write succeeded; after a failure, Save still goes to
    // the former file.
    SetFileName(*path);
    TakeAsSaved();
}

void LineEditor::onButSendClicked() {
    if (SavePrompt()) {
        SendDocument();
    }
}

void LineEditor::onButExitClicked() { ExitEditor(); }

void LineEditor::FileTaken(const QString& path) { NoteRecentFile(m_recent, path); }

void LineEditor::Closing() {
    // A tick after closing would still draw into the line areas.
    Timer1->stop();
    Timer2->stop();
}

// Timers.

void LineEditor::onTimer1Tick() {
    // The caret is erased by drawing it again in the background colour at the same column.
    // m_caretPhase says what the next tick draws: white when true, background when false.
    Area(m_currentLine)
        .DrawCaret(ShownColumn(m_currentLine),
                   m_caretPhase ? QColor(Qt::white) : CanvasBackground());
    m_caretPhase = !m_caretPhase;
}

// The phase flips before the drawing, so a DrawBlinkingCells that reads BlinkPhase() agrees with
// the phase the preview gets.
void LineEditor::onTimer2Tick() {
    m_blinkPhase = !m_blinkPhase;
    DrawBlinkingCells();
    // The preview blinks with the lines, not on a clock of its own.
    Preview->SetPhase(m_blinkPhase ? BlinkPhase::On : BlinkPhase::Off);
}

void LineEditor::ShowCursor(int line) {
    Area(line).DrawCaret(ShownColumn(line), Qt::white);
    m_caretPhase = false;
}

// Call this before the caret or the visible part of the line moves: it erases at the present
// ShownColumn, and a caret drawn elsewhere would stay on the line.
void LineEditor::HideCursor(int line) {
    Area(line).DrawCaret(ShownColumn(line), CanvasBackground());
    m_caretPhase = false;
}

void LineEditor::ShowFreeCells(int line) {
    // A line can be longer than the capacity: with 20 cells allowed and 23 held, the label shows
    // 0, not -3.
    const int free = std::max(Capacity() - int(LineCells(line).size()), 0);
    const QByteArray section = objectName().toLatin1();
    // The window's object name selects the text, so a window named X looks up X.lblFree. A
    // translation has to keep %1, where the number goes.
    const QByteArray key = section + ".lblFree";
    FreeCellsLabel(line).setText(
        LangText(section.constData(), key.constData(), QStringLiteral("%1 free")).arg(free));
}

}  // namespace pavrix
