// The Message Editor: one page message, one line area per panel row.
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <array>
#include <optional>
#include <string_view>

#include "link/link_factory.h"
#include "pages/message_file.h"
#include "pages/qt_line_editor.h"

class QBoxLayout;
class QComboBox;
class QKeyEvent;

namespace pavrix {

class frmMsgEditor : public LineEditor {
    Q_OBJECT
public:
    // Its Send dialog runs on links that `links` makes.
    explicit frmMsgEditor(LinkFactory links, QWidget* parent = nullptr);

    // Open's steps after the file dialog; also a file given to the program
    // on its command line.
    void OpenMsgFile(const QString& path);

    const PageMessage& Page() const { return m_page; }
    int CurrentLine() const { return m_currentLine; }
    int CursorColumn(int line) const { return Caret(line); }

protected:
    FileError WriteDocument(const QString& path) override;
    void NewDocument() override;
    std::optional<QString> BrowseToOpen() override;
    void OpenDocument(const QString& path) override { OpenMsgFile(path); }
    FileDialogRequest SaveAsRequest() const override;
    void SendDocument() override;
    DotMatrix DotsAsShown(pavrix::BlinkPhase phase) const override;

    PageLine& LineCells(int line) override { return m_page.Line(line); }
    int ShownColumn(int line) const override { return Caret(line); }
    int Capacity() const override { return LineCapacity(m_page.Columns); }
    int EditableLines() const override { return ShownRows(); }
    // No field is left half there as plain letters: an edit takes each field
    // it touches whole, and an insertion within a field goes after it.
    CellSpan WholeSpan(int line, CellSpan span) override;
    void RedrawLine(int line) override;
    void FollowCaret(int line) override { KeepCaretInView(line); }
    void ShowSelection() override;
    QLabel& FreeCellsLabel(int line) override { return *lblFree[std::size_t(line - 1)]; }
    void DrawBlinkingCells() override;
    void OtherKey(int line, int key, bool extend) override;

private slots:
    void onComboGraphicActivated(int index);
    void onCmdAddDateClicked();
    void onCmdAddTimeClicked();
    void onCommand3Clicked();
    void onCommand4Clicked();
    void onLinePressed(int line, double x);
    void onLineDragged(int line, double x);

private:
    friend void LangApplyFrmMsgEditor(frmMsgEditor& window);

    void BuildControls();
    void BuildLineAreas();
    void ApplyLayout();
    QBoxLayout* LayOutTop();
    void ConnectSignals();
    void SetTabOrder();
    void Load();
    void LayoutLines();
    void FillGraphicList();
    void EnablePageControls(bool enabled);
    void ShowDimension();
    void TakeValidCurrentLine();
    void FeedCurrentLine(std::string_view characters);
    // Where End, Home, Left and Right put the caret; nothing at either end.
    std::optional<int> CaretKeyColumn(int line, int key) const;
    void MoveCaret(int line, int column, bool extend);
    void ChangeLine(int step);
    void ShiftLines(int direction);
    // Wide pages (frm_msg_editor_wide.cpp): the scroll area and the free cells.
    void LayOutLineColumn(QBoxLayout& layout);
    void FitLinesPanel();
    int LinesPanelHeight() const;
    // The window at the size of the page it holds, unless maximised.
    void FitToPage();
    void KeepCaretInView(int line);
    int ShownRows() const;

    LinkFactory m_links;
    QLabel* labelRow = nullptr;
    QLabel* lblRow = nullptr;
    QLabel* labelCol = nullptr;
    QLabel* lblCol = nullptr;
    QGroupBox* frameSpecial = nullptr;
    QLabel* lblGraphic = nullptr;
    QComboBox* ComboGraphic = nullptr;
    QPushButton* cmdAddDate = nullptr;
    QPushButton* cmdAddTime = nullptr;
    QPushButton* Command3 = nullptr;  // "<<"
    QPushButton* Command4 = nullptr;  // ">>"
    QFrame* Panel3D1 = nullptr;       // holds the line areas Picture1_1 ... Picture1_12
    // Panel3D1 scrolls within it, so that a wide page fits any window.
    QScrollArea* scrollLines = nullptr;
    std::array<QLabel*, kPageLineCount> lblFree{};  // free cells of each line

    PageMessage m_page;
};

}  // namespace pavrix
