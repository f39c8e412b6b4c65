// The Scrolling Message Editor: one attributed line of up to 1000 characters,
// shown 30 at a time on a canvas that scrolls sideways.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/qt_recent_files_button.h"
#include "link/link_factory.h"
#include "pages/cell_history.h"
#include "pages/cell_selection.h"
#include "pages/qt_msg_line_area.h"
#include "pages/qt_panel_preview.h"
#include "platform/qt_prompted_editor.h"
#include "scrolling/shift_file.h"

class QKeyEvent;

namespace pavrix {

// Character cells the canvas shows, and its size in pixels.
inline constexpr int kShiftVisibleCells = 30;
inline constexpr int kShiftCanvasWidth = 365;
inline constexpr int kShiftCanvasHeight = 20;

class frmShiftMsg : public PromptedEditor {
    Q_OBJECT
public:
    // Its Send dialog runs on links that `links` makes.
    explicit frmShiftMsg(LinkFactory links, QWidget* parent = nullptr);

    // Open's steps after the file dialog; also a file given to the program
    // on its command line.
    void OpenSrlFile(const QString& path);
    // A visible editor hides as it goes, and its canvas loses the focus then:
    // by that time this object is gone, so the canvas no longer calls it.
    ~frmShiftMsg() override;

    QGroupBox* Frame3D1;
    QPushButton* butNew;
    QPushButton* butOpen;
    QPushButton* butSave;
    QPushButton* butSaveAs;
    QPushButton* butSend;
    QPushButton* butExit;
    RecentFilesButton* butRecent;  // beneath Open
    QLabel* lblFileName;
    QGroupBox* frameProperties;
    QLabel* Label1;
    QComboBox* ComboColor;
    QLabel* Label2;
    QComboBox* ComboSize;
    QCheckBox* chkBlink;
    MsgLineArea* Picture1;
    PanelPreview* Preview;  // the message as it scrolls on the sign
    QTimer* Timer1;         // caret, 400 ms
    QTimer* Timer2;         // attribute blinking, 700 ms
    QLabel* lblFree;        // cells the message has left

    const ShiftMessage& Message() const { return m_message; }
    const QString& FileName() const { return m_fileName; }
    int Cursor() const { return m_cursor; }
    int FirstVisible() const { return m_firstVisible; }
    bool BlinkPhase() const { return m_blinkPhase; }
    int SelectionFirst() const { return m_selection.First(m_cursor); }
    int SelectionCount() const { return m_selection.Count(m_cursor); }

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
    void onTimer1Tick();
    void onTimer2Tick();
    void onCanvasKeyPressed(int line, QKeyEvent* event);
    void onCanvasPressed(int line, double x);
    void onCanvasFocusGained(int line);
    void onCanvasFocusLost(int line);
    void onCanvasDragged(int line, double x);
    void onUndo();
    void onRedo();

private:
    LinkFactory m_links;
    void LayOut();
    void Load();
    void DrawCanvas();
    void ShowCursor();
    void HideCursor();
    // Scrolls the view just far enough that the cursor stands within it.
    void ScrollToCursor();
    // False when the operation is to stop: Cancel, or a write that failed.
    bool SavePrompt();
    bool WriteMessage(const QString& path);
    void SetFileName(const QString& path);
    // Shows `message` from its start, unmodified.
    void StartMessage(ShiftMessage message);
    void CharacterKey(char code);
    void TypeCharacter(char32_t code);
    void OtherKey(int key, bool extend);
    // Undoable edits (frm_shift_msg_cells.cpp), as the Message Editor has them.
    void EditCells(std::size_t position, std::size_t count, PageLine cells, int caretAfter,
                   bool keepSelection = false);
    bool ReplaceSelection(PageLine cells);
    void ApplyToSelection(CellAttribute attribute, char code);
    bool ClipboardKey(const QKeyEvent& event);
    void TakeBack(const CellStep& step, bool undo);
    void ConnectEditing();
    void ShowSelection();
    void ShowFreeCells();
    int Length() const { return static_cast<int>(m_message.size()); }

    ShiftMessage m_message;
    char m_currentSize = 'A';
    char m_currentColor = 'A';
    char m_currentBlink = 'N';
    int m_cursor = 0;
    int m_firstVisible = 0;
    bool m_caretPhase = false;
    bool m_blinkPhase = false;
    QString m_fileName;
    CellHistory m_history;
    CellSelection m_selection;
};

}  // namespace pavrix
