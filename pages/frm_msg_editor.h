// The Message Editor: one page message, one line area per panel row.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <array>
#include <optional>
#include <string_view>

#include "core/qt_recent_files_button.h"
#include "link/link_factory.h"
#include "pages/cell_history.h"
#include "pages/cell_selection.h"
#include "pages/message_file.h"
#include "pages/qt_msg_line_area.h"
#include "pages/qt_panel_preview.h"
#include "platform/qt_prompted_editor.h"

class QBoxLayout;
class QKeyEvent;

namespace pavrix {

class frmMsgEditor : public PromptedEditor {
    Q_OBJECT
public:
    // Its Send dialog runs on links that `links` makes.
    explicit frmMsgEditor(LinkFactory links, QWidget* parent = nullptr);

    // Open's steps after the file dialog; also a file given to the program
    // on its command line.
    void OpenMsgFile(const QString& path);
    // A visible editor hides as it goes, and its line areas lose the focus then:
    // by that time this object is gone, so they no longer call it.
    ~frmMsgEditor() override;

    QGroupBox* frameFileFunction;
    QPushButton* butNew;
    QPushButton* butOpen;
    QPushButton* butSave;
    QPushButton* butSaveAs;
    QPushButton* butSend;
    QPushButton* butExit;
    RecentFilesButton* butRecent;  // beneath Open
    QLabel* labelRow;
    QLabel* lblRow;
    QLabel* labelCol;
    QLabel* lblCol;
    QLabel* lblFileName;
    QGroupBox* frameProperties;
    QLabel* lblColor;
    QComboBox* ComboColor;
    QLabel* lblSize;
    QComboBox* ComboSize;
    QCheckBox* chkBlink;
    QGroupBox* frameSpecial;
    QLabel* lblGraphic;
    QComboBox* ComboGraphic;
    QPushButton* cmdAddDate;
    QPushButton* cmdAddTime;
    QPushButton* Command3;  // "<<"
    QPushButton* Command4;  // ">>"
    QFrame* Panel3D1;
    std::array<MsgLineArea*, kPageLineCount> Picture1;  // Picture1[0] is line 1
    PanelPreview* Preview;                              // the page as the sign shows it
    QTimer* Timer1;                                     // caret
    QTimer* Timer2;                                     // attribute blinking
    // Panel3D1 scrolls within it, so that a wide page fits any window.
    QScrollArea* scrollLines;
    std::array<QLabel*, kPageLineCount> lblFree;  // free cells of each line

    const PageMessage& Page() const { return m_page; }
    const QString& FileName() const { return m_fileName; }
    int CurrentLine() const { return m_currentLine; }
    int CursorColumn(int line) const { return m_cursorColumn[line - 1]; }
    bool BlinkPhase() const { return m_blinkPhase; }
    // The selected cells of the current line: the first and how many.
    int SelectionFirst() const { return m_selection.First(CursorColumn(m_currentLine)); }
    int SelectionCount() const { return m_selection.Count(CursorColumn(m_currentLine)); }

protected:
    bool ExitPrompt() override;
    void Closing() override;
    void FileTaken(const QString& path) override;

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
    void onComboGraphicActivated(int index);
    void onCmdAddDateClicked();
    void onCmdAddTimeClicked();
    void onCommand3Clicked();
    void onCommand4Clicked();
    void onTimer1Tick();
    void onTimer2Tick();
    void onLineKeyPressed(int line, QKeyEvent* event);
    void onLinePressed(int line, double x);
    void onLineFocusGained(int line);
    void onLineFocusLost(int line);
    void onLineDragged(int line, double x);
    void onUndo();
    void onRedo();

private:
    LinkFactory m_links;
    void Load();
    void LayoutLines();
    void RedrawLine(int line);
    void ShowCursor(int line);
    void HideCursor(int line);
    void FillGraphicList();
    std::optional<QString> ShowOpenMsgDialog(const QString& title, const QString& directory,
                                             const QString& fileName, int filterIndex);
    // False when the operation is to stop: Cancel, or a write that failed.
    bool SavePrompt();
    bool WritePage(const QString& path);
    void EnablePageControls();
    void ShowDimension();
    void SetFileName(const QString& path);
    void TakeValidCurrentLine();
    void CharacterKey(int line, char code);
    void TypeCharacter(int line, char32_t code);
    void FeedCurrentLine(std::string_view characters);
    void OtherKey(int line, int key, bool extend);
    void ShiftLines(int direction);
    // Wide pages (frm_msg_editor_wide.cpp): the scroll area and the free cells.
    void LayOutLineColumn(QBoxLayout& layout);
    void FitLinesPanel();
    int LinesPanelHeight() const;
    // The window at the size of the page it holds, unless maximised.
    void FitToPage();
    // Undoable edits (frm_msg_editor_cells.cpp): each replaces `count` cells
    // of a line from `position` on by `cells`, then the caret stands at
    // `caretAfter`.
    void EditCells(int line, std::size_t position, std::size_t count, PageLine cells,
                   int caretAfter, bool keepSelection = false);
    // The selection of the current line, or nothing at the caret, replaced
    // by `cells`; refused with the beep when the line would hold too many.
    // Widened to the whole of each field it touches, so that no field is
    // left half there as plain letters; an insertion within a field goes
    // after it.
    bool ReplaceSelection(int line, PageLine cells);
    // Backspace and Delete: the cells, or the whole field they are part of.
    void RemoveCells(int line, std::size_t first, std::size_t count);
    void ApplyToSelection(CellAttribute attribute, char code);
    bool ClipboardKey(int line, const QKeyEvent& event);
    void TakeBack(const CellStep& step, bool undo);
    void StartHistory();
    void ConnectEditing();
    void ShowSelection();
    void ShowFreeCells(int line);
    void KeepCaretInView(int line);
    bool HasLineFocus() const;
    int Capacity() const { return LineCapacity(m_page.Columns); }
    int ShownRows() const;
    MsgLineArea& Area(int line) { return *Picture1[line - 1]; }

    PageMessage m_page;
    std::array<int, kPageLineCount> m_cursorColumn{};
    int m_currentLine = 1;
    char m_currentSize = 'A';
    char m_currentColor = 'A';
    char m_currentBlink = 'N';
    bool m_caretPhase = false;
    bool m_blinkPhase = false;
    QString m_fileName;
    CellHistory m_history;
    CellSelection m_selection;  // of the current line
};

}  // namespace pavrix
