// The Scrolling Message Editor: one attributed line of up to 1000 characters,
// shown 30 at a time on a canvas that scrolls sideways.
#pragma once

#include <QLabel>

#include "link/link_factory.h"
#include "pages/qt_line_editor.h"
#include "scrolling/shift_file.h"

namespace pavrix {

// Character cells the canvas shows, and its size in pixels.
inline constexpr int kShiftVisibleCells = 30;
inline constexpr int kShiftCanvasWidth = 365;
inline constexpr int kShiftCanvasHeight = 20;

class frmShiftMsg : public LineEditor {
    Q_OBJECT
public:
    // Its Send dialog runs on links that `links` makes.
    explicit frmShiftMsg(LinkFactory links, QWidget* parent = nullptr);

    // Open's steps after the file dialog; also a file given to the program
    // on its command line.
    void OpenSrlFile(const QString& path);

    const ShiftMessage& Message() const { return m_message; }
    int Cursor() const { return Caret(1); }
    int FirstVisible() const { return m_firstVisible; }

protected:
    FileError WriteDocument(const QString& path) override;
    void NewDocument() override;
    std::optional<QString> BrowseToOpen() override;
    void OpenDocument(const QString& path) override { OpenSrlFile(path); }
    FileDialogRequest SaveAsRequest() const override;
    void SendDocument() override;
    DotMatrix DotsAsShown(pavrix::BlinkPhase phase) const override;

    PageLine& LineCells(int) override { return m_message; }
    int ShownColumn(int) const override { return Caret(1) - m_firstVisible; }
    int Capacity() const override { return int(kMaxShiftChars); }
    int EditableLines() const override { return 1; }
    void RedrawLine(int) override;
    void FollowCaret(int) override;
    // A key shows the caret at once.
    void ShowCaretLine(int line) override;
    void ShowSelection() override;
    QLabel& FreeCellsLabel(int) override { return *lblFree; }
    void DrawBlinkingCells() override;
    void OtherKey(int line, int key, bool extend) override;

private slots:
    void onCanvasPressed(int line, double x);
    void onCanvasDragged(int line, double x);

private:
    friend void LangApplyFrmShiftMsg(frmShiftMsg& window);

    void BuildControls();
    void ApplyLayout();
    void SetTabOrder();
    void Load();
    void DrawCanvas();
    // Scrolls the view just far enough that the cursor stands within it;
    // true when it moved.
    bool ScrollToCursor();
    // End, Home, Left or Right.
    void MoveCaret(int key, bool extend);
    // Shows `message` from its start, unmodified.
    void StartMessage(ShiftMessage message);
    int Length() const { return static_cast<int>(m_message.size()); }

    LinkFactory m_links;
    MsgLineArea* Picture1 = nullptr;
    QLabel* lblFree = nullptr;  // cells the message has left

    ShiftMessage m_message;
    int m_firstVisible = 0;
};

}  // namespace pavrix
