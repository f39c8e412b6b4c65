// What the two editors of attributed cells share: the file buttons with
// their save question and recent files, the format lists, the caret and
// blink timers, the preview, and the editing of their line areas (keys,
// selection, clipboard, undo). Each editor keeps its own document, view and
// layout.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/qt_recent_files_button.h"
#include "pages/cell_history.h"
#include "pages/cell_selection.h"
#include "pages/dot_matrix.h"
#include "pages/message_file.h"
#include "pages/page_fields.h"
#include "pages/qt_msg_line_area.h"
#include "pages/qt_panel_preview.h"
#include "platform/file_errors.h"
#include "platform/qt_prompted_editor.h"
#include "platform/save_target.h"

class QGridLayout;
class QKeyEvent;

namespace pavrix {

// What tells the editors' shared controls apart: the names their windows
// give them, and the list of recent files they keep.
struct LineEditorKind {
    const char* fileFrame;
    const char* colorLabel;
    const char* sizeLabel;
    RecentKind recent;
    QString previewDescription;
};

class LineEditor : public PromptedEditor {
    Q_OBJECT
public:
    const QString& FileName() const { return m_fileName; }
    bool BlinkPhase() const { return m_blinkPhase; }
    // The selected cells of the current line: the first and how many.
    int SelectionFirst() const { return m_selection.First(Caret(m_currentLine)); }
    int SelectionCount() const { return m_selection.Count(Caret(m_currentLine)); }

protected:
    LineEditor(const LineEditorKind& kind, QWidget* parent);
    // A visible editor hides as it goes, and its line areas lose the focus
    // then: by that time the editor is gone, so they no longer call it.
    ~LineEditor() override;

    // The document's own steps.
    virtual FileError WriteDocument(const QString& path) = 0;
    virtual void NewDocument() = 0;
    virtual std::optional<QString> BrowseToOpen() = 0;
    virtual void OpenDocument(const QString& path) = 0;
    virtual FileDialogRequest SaveAsRequest() const = 0;
    virtual void SendDocument() = 0;
    virtual DotMatrix DotsAsShown(pavrix::BlinkPhase phase) const = 0;

    // The lines: line `line` (from 1) is area `line` of AddLineArea.
    virtual PageLine& LineCells(int line) = 0;
    // The caret's cell within its area, which may show only part of the line.
    virtual int ShownColumn(int line) const = 0;
    // Cells a line may hold, and the lines that may be edited.
    virtual int Capacity() const = 0;
    virtual int EditableLines() const = 0;
    // An edit takes the cells of `span` and whatever belongs with them.
    virtual CellSpan WholeSpan(int line, CellSpan span) {
        (void)line;
        return span;
    }
    virtual void RedrawLine(int line) = 0;
    // The caret's part of the line in view; after a key, also the caret drawn
    // where the editor shows it at once.
    virtual void FollowCaret(int line) = 0;
    virtual void ShowCaretLine(int line) { FollowCaret(line); }
    virtual void ShowSelection() = 0;
    virtual QLabel& FreeCellsLabel(int line) = 0;
    virtual void DrawBlinkingCells() = 0;
    virtual void OtherKey(int line, int key, bool extend) = 0;

    // Construction and start-up steps.
    void AddLineArea(MsgLineArea& area);
    // The file buttons in rows of three, Recent beneath Open; the format
    // lists beneath each other.
    QGridLayout& LayOutFileButtons();
    void LayOutFormat();
    void ResetFormat();
    void StartBlinking();
    void SetFileName(const QString& path);
    // False when the operation is to stop: Cancel, or a write that failed.
    bool SavePrompt();
    bool WriteTo(const QString& path);

    // Editing.
    PageLine TypedCells(std::string_view characters) const;
    // Undoable edits: each replaces `count` cells of a line from `position`
    // on by `cells`, then the caret stands at `caretAfter`.
    void EditCells(int line, std::size_t position, std::size_t count, PageLine cells,
                   int caretAfter, bool keepSelection = false);
    // The selection of the current line, or nothing at the caret, replaced
    // by `cells`; refused with the beep when the line would hold too many.
    bool ReplaceSelection(int line, PageLine cells);
    // Backspace and Delete: the cells, or all that belongs with them.
    void RemoveCells(int line, std::size_t first, std::size_t count);
    // Delete: the selection, or the cell after the caret.
    void DeleteAtCaret(int line);
    void StartHistory();
    void ShowFreeCells(int line);
    void ShowCursor(int line);
    void HideCursor(int line);
    MsgLineArea& Area(int line) const { return *m_areas[std::size_t(line - 1)]; }
    int& Caret(int line) { return m_carets[std::size_t(line - 1)]; }
    int Caret(int line) const { return m_carets[std::size_t(line - 1)]; }
    void ClearCarets() { std::fill(m_carets.begin(), m_carets.end(), 0); }

    bool ExitPrompt() override { return SavePrompt(); }
    void Closing() override;
    void FileTaken(const QString& path) override;

    QGroupBox* fileFrame;
    QPushButton* butNew;
    QPushButton* butOpen;
    QPushButton* butSave;
    QPushButton* butSaveAs;
    QPushButton* butSend;
    QPushButton* butExit;
    RecentFilesButton* butRecent;  // beneath Open
    QLabel* lblFileName;
    QGroupBox* frameProperties;
    QLabel* colorLabel;
    QComboBox* ComboColor;
    QLabel* sizeLabel;
    QComboBox* ComboSize;
    QCheckBox* chkBlink;
    PanelPreview* Preview;  // the document as the sign shows it
    QTimer* Timer1;         // caret
    QTimer* Timer2;         // attribute blinking

    int m_currentLine = 1;
    char m_currentSize = 'A';
    char m_currentColor = 'A';
    char m_currentBlink = 'N';
    bool m_caretPhase = false;
    bool m_blinkPhase = false;
    QString m_fileName;
    CellHistory m_history;
    CellSelection m_selection;  // of the current line

private slots:
    void onButNewClicked();
    void onButOpenClicked();
    void onButSaveClicked();
    void onButSaveAsClicked();
    void onButSendClicked();
    void onButExitClicked();
    void onRecentFileChosen(const QString& path);
    void onComboColorChanged(int index);
    void onComboSizeChanged(int index);
    void onChkBlinkToggled(bool checked);
    void onTimer1Tick();
    void onTimer2Tick();
    void onLineKeyPressed(int line, QKeyEvent* event);
    void onLineFocusGained(int line);
    void onLineFocusLost(int line);
    void onUndo();
    void onRedo();

private:
    void ConnectSignals();
    void TypeCharacter(int line, char32_t code);
    void CharacterKey(int line, char code);
    bool ClipboardKey(int line, const QKeyEvent& event);
    void ApplyToSelection(CellAttribute attribute, char code);
    void TakeBack(const CellStep& step, bool undo);
    bool HasLineFocus() const;

    RecentKind m_recent;
    std::vector<MsgLineArea*> m_areas;
    std::vector<int> m_carets;  // of each line area
};

}  // namespace pavrix
