// Pages wider than the window: the line areas scroll within a view that
// follows the caret, and each line tells how many cells it has left.
#include <QBoxLayout>
#include <QScrollBar>

#include "pages/char_canvas.h"
#include "pages/dot_font.h"
#include "pages/frm_msg_editor.h"
#include "platform/qt_named.h"

namespace pavrix {

namespace {

// The panel's width before any page is shown, as wide as the window opened.
constexpr int kPanelWidth = 820;
constexpr int kPanelHeight = kLineAreaTop * 2 + kPageLineCount * kLineAreaPitch;
constexpr int kFreeColumnWidth = 80;
// Cells kept in view beside the caret, where there are any.
constexpr int kCaretMargin = 2 * kCellWidth;

// Opens as wide as the panel was before it could scroll.
class LinesView : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return {kPanelWidth, height()}; }

protected:
    // The scroll area would centre a line area that Tab reaches, far from
    // its caret; the editor keeps the caret in view instead.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace

void frmMsgEditor::LayOutLineColumn(QBoxLayout& layout) {
    scrollLines = Named(new LinesView(this), "scrollLines");
    scrollLines->setWidget(Panel3D1);
    scrollLines->setWidgetResizable(true);
    scrollLines->setFocusPolicy(Qt::NoFocus);
    scrollLines->setFrameShape(QFrame::NoFrame);
    // Twelve lines always fit: only the width scrolls, and the free cells
    // beside the view stay level with their lines.
    scrollLines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollLines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollLines->setFixedHeight(kPanelHeight +
                                scrollLines->horizontalScrollBar()->sizeHint().height());
    scrollLines->setMinimumWidth(10 * kCellWidth);
    scrollLines->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* freeColumn = new QWidget(this);
    freeColumn->setObjectName(QStringLiteral("freeCells"));
    freeColumn->setFixedSize(kFreeColumnWidth, scrollLines->height());
    for (int line = 1; line <= kPageLineCount; ++line) {
        auto* label = new QLabel(freeColumn);
        label->setObjectName(QStringLiteral("lblFree_%1").arg(line));
        label->setAccessibleName(QStringLiteral("Line %1 free cells").arg(line));
        label->setGeometry(4, kLineAreaTop + (line - 1) * kLineAreaPitch, kFreeColumnWidth - 4,
                           kLineAreaHeight);
        label->hide();
        lblFree[line - 1] = label;
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(scrollLines, 1);
    row->addWidget(freeColumn, 0, Qt::AlignTop);
    layout.addLayout(row);
}

int frmMsgEditor::LinesPanelHeight() const {
    // No page yet: room for two lines, the smallest sign.
    const int lines = ShownRows() > 0 ? ShownRows() : 2;
    return kLineAreaTop * 2 + lines * kLineAreaPitch;
}

void frmMsgEditor::FitLinesPanel() {
    const int width = kLineAreaLeft + LineAreaWidth(Capacity()) + kLineAreaLeft;
    // As high as the page's lines, so that the preview stands right below.
    Panel3D1->setMinimumSize(std::max(width, 1), LinesPanelHeight());
    scrollLines->setFixedHeight(LinesPanelHeight() +
                                scrollLines->horizontalScrollBar()->sizeHint().height());
    findChild<QWidget*>(QStringLiteral("freeCells"))->setFixedHeight(scrollLines->height());
    scrollLines->horizontalScrollBar()->setValue(0);
    for (int line = 1; line <= kPageLineCount; ++line) {
        const bool shown = line <= ShownRows();
        lblFree[line - 1]->setVisible(shown);
        if (shown) {
            ShowFreeCells(line);
        } else {
            lblFree[line - 1]->clear();
        }
    }
}

void frmMsgEditor::KeepCaretInView(int line) {
    const MsgLineArea& area = Area(line);
    scrollLines->ensureVisible(area.x() + CursorColumn(line) * kCellWidth,
                               area.y() + kLineAreaHeight / 2, kCaretMargin, 0);
    // The preview shows the same part of the page: the caret's dot-column is
    // the width of the cells before it, in their sizes.
    const PageLine& text = m_page.Line(line);
    int column = 0;
    for (std::size_t j = 0; j < std::size_t(CursorColumn(line)) && j < text.size(); ++j) {
        column += CellDotWidth(text.SizeCodes[j]);
    }
    Preview->FollowDotColumn(column);
}

void frmMsgEditor::ShiftLines(int direction) {
    QScrollBar& bar = *scrollLines->horizontalScrollBar();
    bar.setValue(bar.value() + direction * scrollLines->viewport()->width());
}

}  // namespace pavrix
