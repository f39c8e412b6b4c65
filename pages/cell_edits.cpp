/*
 * Prepares replacement cells, swaps them into a line and logs the swap so that it can be undone.
 * AttributeEdit and PastedCells give cells or nothing; what they give can go to EditRecorded as
 * its replacement. Before the history moves, an unmodified document is marked clean, so that the
 * history can later recognise that state. Text, caret and history belong to the caller; nothing is
 * kept here between calls.
 */
#include "pages/cell_edits.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QShortcut>
#include <utility>

#include "pages/cell_clipboard.h"
#include "pages/char_canvas.h"
#include "platform/prompts.h"

namespace pavrix {

void ConnectCellEditing(QWidget& window, QComboBox& colors, QComboBox& sizes,
                        std::function<void()> undo, std::function<void()> redo,
                        std::function<void(CellAttribute, char)> apply) {
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &window),
                     &QShortcut::activated, &window, undo);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        QObject::connect(new QShortcut(keys, &window), &QShortcut::activated, &window, redo);
    }
    // `activated` comes only from a user's choice, so setting a list's index in code applies
    // nothing. Code 0, for an index outside the entries, is skipped.
    QObject::connect(&colors, &QComboBox::activated, &window, [apply](int index) {
        if (const char code = ColorCodeOfEntry(index)) {
            apply(CellAttribute::Color, code);
        }
    });
    QObject::connect(&sizes, &QComboBox::activated, &window, [apply](int index) {
        if (const char code = SizeCodeOfEntry(index)) {
            apply(CellAttribute::Size, code);
        }
    });
}

void EditRecorded(CellHistory& history, bool modified, PageLine& text, int line,
                  std::size_t position, std::size_t count, PageLine cells, int& caret,
                  int caretAfter, bool joinLast) {
    // Must precede Record, which moves the history on: the file's state is the one before this
    // edit. It also keeps `joinLast` from merging the edit into the step that led to that state.
    if (!modified) {
        history.MarkClean();
    }
    // The old cells are copied before ApplyChange overwrites them, since undo restores them from
    // here.
    CellChange change{line, position, CellsOf(text, position, count), std::move(cells)};
    ApplyChange(text, change);
    history.Record(std::move(change), caret, caretAfter, joinLast);
    caret = caretAfter;
}

bool ReplacementFits(int length, int count, std::size_t inserted, int capacity) {
    // With 78 cells, replacing 3 by 5 makes 80, which fits a capacity of 80; replacing 3 by 6 does
    // not.
    if (length - count + int(inserted) > capacity) {
        ActivePrompts().Beep();
        return false;
    }
    return true;
}

std::optional<PageLine> AttributeEdit(const PageLine& text, std::size_t first, std::size_t count,
                                      CellAttribute attribute, char code) {
    if (count == 0) {
        return std::nullopt;
    }
    PageLine cells = WithAttribute(CellsOf(text, first, count), attribute, code);
    // Also true for a `first` beyond the end, where both sides are empty.
    if (cells == CellsOf(text, first, count)) {
        return std::nullopt;
    }
    return cells;
}

// Only moves the history; the caller still has to revert or apply the step. The pointer leads into
// the history, so use it before the next Record or Clear.
const CellStep* StepToTake(CellHistory& history, bool modified, bool undo) {
    if (!modified) {
        history.MarkClean();
    }
    return undo ? history.Undo() : history.Redo();
}

ClipboardCommand ClipboardCommandOf(const QKeyEvent& event) {
    // An exact match: Ctrl+Shift+V gives None.
    if (event.modifiers() != Qt::ControlModifier) {
        return ClipboardCommand::None;
    }
    switch (event.key()) {
        case Qt::Key_X:
            return ClipboardCommand::Cut;
        case Qt::Key_C:
            return ClipboardCommand::Copy;
        case Qt::Key_V:
            return ClipboardCommand::Paste;
        case Qt::Key_A:
            return ClipboardCommand::SelectAll;
        default:
            return ClipboardCommand::None;
    }
}

std::optional<PageLine> PastedCells(char size, char color, char blink) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    std::optional<PageLine> cells =
        data ? CellsFromMimeData(*data, size, color, blink) : std::nullopt;
    if (!cells) {
        ActivePrompts().Beep();
    }
    return cells;
}

void CopyCells(const PageLine& text, std::size_t first, std::size_t count) {
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(CellsMimeData(CellsOf(text, first, count)).release());
}

}  // namespace pavrix
